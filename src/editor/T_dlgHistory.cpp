/*
 * Lists history-file entries in a grid and acts on the focused one. Refresh asks THistoryRows for
 * the entries to show from the toolbar's count, database filter and repeat switch, stores them in
 * shown_, and fills the date, database and statement columns. The actions copy, delete or take
 * FocusedEntry's statement, and done saves the chosen count under the SQL editor's settings.
 */
#include "editor/T_dlgHistory.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>

#include "core/settings/TConfig.h"
#include "core/text/DateTimeNumbers.h"
#include "core/ui/Guarded.h"
#include "core/ui/T_dlgGlobals.h"
#include "editor/THistoryRows.h"
#include "ui_T_dlgHistory.h"

namespace
{

TConfig* SQLEditSettings()
{
    return TConfig::Instance()->OpenSection("Environment\\SQLEdit");
}

// time is a day number with the time of day as its fraction; if no date can be made from the whole
// days, the plain number format is shown.
QString DateText(double time)
{
    const auto day = DateTimeNumbers::DateOfDay(static_cast<long long>(std::floor(time)));
    if (!day)
        return DateTimeNumbers::FormatGeneral(time);
    const QDateTime at(*day, DateTimeNumbers::TimeOfNumber(time));
    return QLocale().toString(at, QLocale::ShortFormat);
}

} // namespace

T_dlgHistory::T_dlgHistory(QWidget* owner, AnsiString path)
    : QDialog(owner), ui(std::make_unique<Ui::T_dlgHistory>()), file_(std::move(path))
{
    ui->setupUi(this);
    ui->VirtualGrid1->setColumnWidth(0, 120);
    ui->VirtualGrid1->setColumnWidth(1, 150);
    CreateToolbar();
    // The 1..999 range is set in CreateToolbar, so QSpinBox clamps a stored count outside it.
    TBXItemCounter->setValue(SQLEditSettings()->ReadInteger("HistorySize", 10));
    TBXItemFilter->addItems(THistoryRows::FilterItems(file_.Entries()));
    TBXItemFilter->setCurrentIndex(0);
    // The connections come after the initial count and filter are set, so those setters do not
    // refresh; the single Refresh at the end fills the grid.
    connect(TBXItemCounter, &QSpinBox::valueChanged, this, Guarded(this, &T_dlgHistory::Refresh));
    connect(TBXItemFilter, &QComboBox::currentIndexChanged, this,
            Guarded(this, &T_dlgHistory::Refresh));
    connect(TBXIdenticalVisibility, &QAction::toggled, this, Guarded(this, &T_dlgHistory::Refresh));
    connect(ui->VirtualGrid1, &QTableWidget::cellDoubleClicked, this,
            Guarded(this, &T_dlgHistory::actUseExecute));
    Refresh();
}

T_dlgHistory::~T_dlgHistory() = default;

void T_dlgHistory::CreateToolbar()
{
    const auto& images = T_dlgGlobals::Instance().PngImageList;
    actCopyToClipboard = new QAction(images.Icon(15), "&Copy to clipboard", this);
    actCopyToClipboard->setToolTip("Copies selected statement to clipboard");
    actCopyToClipboard->setShortcut(Qt::CTRL | Qt::Key_C);
    actDelete = new QAction(images.Icon(3), "&Delete", this);
    actDelete->setToolTip("Removes selected statement from list");
    actUse = new QAction(images.Icon(34), "&Use in editor", this);
    actUse->setToolTip("Puts the selected statement into the editor");
    // Return and Enter use the statement; the widget-with-children context keeps these shortcuts
    // active only while focus is in the grid or toolbar they are added to.
    actUse->setShortcuts({Qt::Key_Return, Qt::Key_Enter});
    for (QAction* action : {actCopyToClipboard, actDelete, actUse})
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(actCopyToClipboard, &QAction::triggered, this,
            Guarded(this, &T_dlgHistory::actCopyToClipboardExecute));
    connect(actDelete, &QAction::triggered, this, Guarded(this, &T_dlgHistory::actDeleteExecute));
    connect(actUse, &QAction::triggered, this, Guarded(this, &T_dlgHistory::actUseExecute));

    TBXItemCounter = new QSpinBox(this);
    TBXItemCounter->setObjectName("TBXItemCounter");
    TBXItemCounter->setRange(1, 999);
    TBXItemFilter = new QComboBox(this);
    TBXItemFilter->setObjectName("TBXItemFilter");
    TBXItemFilter->setFixedWidth(200);
    TBXIdenticalVisibility = new QAction("Ignore identical", this);
    TBXIdenticalVisibility->setCheckable(true);
    TBXIdenticalVisibility->setChecked(true);

    QToolBar* bar = ui->TBXToolbar;
    bar->addActions({actCopyToClipboard, actDelete, actUse});
    bar->addSeparator();
    bar->addWidget(new QLabel("  Show last ", bar));
    bar->addWidget(TBXItemCounter);
    bar->addWidget(TBXItemFilter);
    bar->addAction(TBXIdenticalVisibility);
    ui->VirtualGrid1->addActions({actCopyToClipboard, actDelete, actUse});
}

void T_dlgHistory::Refresh()
{
    shown_ = THistoryRows::Shown(file_.Entries(), TBXItemFilter->currentText(),
                                 TBXItemCounter->value(), TBXIdenticalVisibility->isChecked());
    QTableWidget* grid = ui->VirtualGrid1;
    // Emptying the rows first drops every old item before the grid is resized to the new count.
    grid->setRowCount(0);
    grid->setRowCount(int(shown_.size()));
    for (int row = 0; row < int(shown_.size()); ++row) {
        const THistoryFile::TEntry& entry = shown_[std::size_t(row)];
        const QString statement = QString::fromStdString(entry.Statement);
        grid->setItem(row, 0, new QTableWidgetItem(DateText(entry.Time)));
        grid->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(entry.Database)));
        // Line breaks become spaces so each statement fits one row; the tooltip keeps the whole
        // text.
        auto* item = new QTableWidgetItem(QString(statement).replace('\n', ' '));
        item->setToolTip(THistoryRows::Hint(statement));
        grid->setItem(row, 2, item);
    }
    // The locale's date and time are wider than the column's first width.
    grid->resizeColumnToContents(0);
}

const THistoryFile::TEntry* T_dlgHistory::FocusedEntry() const
{
    if (shown_.empty())
        return nullptr;
    const int row = ui->VirtualGrid1->currentRow();
    // No current row (-1) or a stale index falls back to row 0; the pointer stays valid only until
    // the next Refresh replaces shown_.
    return &shown_[std::size_t(row >= 0 && row < int(shown_.size()) ? row : 0)];
}

void T_dlgHistory::actCopyToClipboardExecute()
{
    const THistoryFile::TEntry* entry = FocusedEntry();
    // With nothing shown, the clipboard is set to an empty text.
    QApplication::clipboard()->setText(entry ? QString::fromStdString(entry->Statement)
                                             : QString());
}

void T_dlgHistory::actDeleteExecute()
{
    if (const THistoryFile::TEntry* entry = FocusedEntry()) {
        // The entry is removed while its pointer is still valid, before Refresh rebuilds shown_.
        file_.Remove(*entry);
        Refresh();
    }
}

void T_dlgHistory::actUseExecute()
{
    if (const THistoryFile::TEntry* entry = FocusedEntry()) {
        ChosenStatement = QString::fromStdString(entry->Statement);
        // The caller reads ChosenStatement after exec returns Accepted.
        accept();
    }
}

void T_dlgHistory::done(int result)
{
    // The count is saved on every close, including Cancel.
    SQLEditSettings()->WriteInteger("HistorySize", TBXItemCounter->value());
    QDialog::done(result);
}
