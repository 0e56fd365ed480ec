/*
 * Builds the structure export window around the inherited editor. Each kind's box is enabled only
 * when the connection has a dialect and TStructureExport writes that kind for the server. Box
 * clicks and "All" keep the buttons in step through UpdateButtons. Generate collects the enabled,
 * ticked kinds, builds the script in the statement wait with a cancel path, and replaces the
 * editor text.
 */
#include "browser/T_ChildExport.h"

#include <QCheckBox>

#include "browser/T_dlgExportDML.h"
#include "childwin/TSynEdit.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/ui/Guarded.h"
#include "core/ui/TStatementWait.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildExport.h"

namespace
{

// These are the kinds in order. Box indexes its array by int(kind), so that array must follow
// TStructureKind's numbering.
constexpr TStructureKind Kinds[] = {
    TStructureKind::Tables,      TStructureKind::Indexes,     TStructureKind::Constraints,
    TStructureKind::Views,       TStructureKind::Sequences,   TStructureKind::Objects,
    TStructureKind::JavaObjects, TStructureKind::Tablespaces, TStructureKind::Jobs,
    TStructureKind::DBLinks,     TStructureKind::Synonyms,    TStructureKind::Roles,
    TStructureKind::Dictionary,  TStructureKind::Clusters};

} // namespace

T_ChildExport::T_ChildExport(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildSynEdit(owner, statusBar), ui(std::make_unique<Ui::T_ChildExport>())
{
    setWindowTitle("Export database structure");
    auto* form = new QWidget(Panel1);
    ui->setupUi(form);
    Panel1Layout->addWidget(form, 1);
    ui->PanelEditor->layout()->addWidget(SynEdit);
    ui->Splitter->setStretchFactor(1, 1);
    // With no connection, the server type is None, and every box and "All" stay disabled.
    const ServerType server = Connection ? Connection->GetServerType() : stype::None;
    for (TStructureKind kind : Kinds) {
        QCheckBox* box = Box(kind);
        box->setEnabled(Connection && Connection->SQL && TStructureExport::Writes(kind, server));
        if (!box->isEnabled())
            box->setToolTip("Not exported for this server");
        connect(box, &QCheckBox::clicked, this, [this] { KindClick(); });
    }
    connect(ui->cbAll, &QCheckBox::clicked, this, [this] { cbAllClick(); });
    connect(ui->btnGenerate, &QPushButton::clicked, this,
            Guarded(this, &T_ChildExport::btnGenerateClick));
    connect(ui->btnExportData, &QPushButton::clicked, this,
            Guarded(this, &T_ChildExport::btnExportDataClick));
    ui->btnExportData->setEnabled(Connection && Connection->SQL);
    UpdateButtons();
}

T_ChildExport::~T_ChildExport() = default;

QCheckBox* T_ChildExport::Box(TStructureKind kind) const
{
    QCheckBox* const boxes[] = {
        ui->cbTables,   ui->cbIndexes,     ui->cbConstraints, ui->cbViews,   ui->cbSequences,
        ui->cbObjects,  ui->cbJavaObjects, ui->cbTablespaces, ui->cbJobs,    ui->cbDBLinks,
        ui->cbSynonyms, ui->cbRoles,       ui->cbDictionary,  ui->cbClusters};
    return boxes[int(kind)];
}

std::set<TStructureKind> T_ChildExport::TickedKinds() const
{
    std::set<TStructureKind> kinds;
    for (TStructureKind kind : Kinds)
        if (Box(kind)->isEnabled() && Box(kind)->isChecked())
            kinds.insert(kind);
    return kinds;
}

void T_ChildExport::cbAllClick()
{
    for (TStructureKind kind : Kinds)
        if (Box(kind)->isEnabled())
            Box(kind)->setChecked(ui->cbAll->isChecked());
    UpdateButtons();
}

void T_ChildExport::KindClick()
{
    UpdateButtons();
}

void T_ChildExport::UpdateButtons()
{
    // For example, with three enabled boxes and two ticked, all is false and any is true. "All" is
    // unticked and Generate is enabled. With no enabled box, all stays true but any is false, so
    // "All" is unticked.
    bool all = true;
    bool any = false;
    for (TStructureKind kind : Kinds)
        if (Box(kind)->isEnabled()) {
            all = all && Box(kind)->isChecked();
            any = any || Box(kind)->isChecked();
        }
    ui->cbAll->setChecked(any && all);
    ui->cbAll->setEnabled(Connection && Connection->SQL);
    ui->btnGenerate->setEnabled(any);
}

void T_ChildExport::btnGenerateClick()
{
    const std::set<TStructureKind> kinds = TickedKinds();
    if (kinds.empty())
        return;
    TStructureExport generator(*Connection);
    AnsiString script;
    // Cancel stops what runs on the connection, whichever query of the dialect runs it.
    TStatementWait::Run([&] { script = generator.Script(kinds); },
                        [&] {
                            generator.Cancelled = true;
                            Connection->SQL->Query->BreakExec();
                        });
    // Select-all and replace in one undo action make Undo bring back the whole earlier text.
    SynEdit->beginUndoAction();
    SynEdit->selectAll();
    SynEdit->replaceSelectedText(QString::fromStdString(script + "\n"));
    SynEdit->endUndoAction();
    SynEdit->setCursorPosition(0, 0);
    SynEdit->setFocus();
}

void T_ChildExport::btnExportDataClick()
{
    // The DML export runs modally on the window's connection.
    T_dlgExportDML dialog(this, Connection);
    dialog.exec();
}
