/*
 * Runs the environment options dialog. The constructor builds the syntax grid, sets the ranges of
 * the number fields, fills the font list, connects the controls and then loads the stored values.
 * Each TEnvironmentOptions setting is tied to a child widget by its Control name and Kind: Show
 * puts a loaded value into it and Entered reads it back. OK collects all values and checks them. A
 * problem shows an error and moves focus to its control; otherwise the values are saved, the
 * change is announced and the dialog closes.
 */
#include "shell/T_EnvirForm.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>

#include "childwin/SynEditInitialize.h"
#include "core/settings/TEnvironmentChanges.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/Guarded.h"
#include "core/ui/TFixedDialogSize.h"
#include "shell/TColorButton.h"
#include "shell/TNumberField.h"
#include "ui_T_EnvirForm.h"

namespace
{
using Kind = TEnvironmentOptions::Kind;
} // namespace

T_EnvirForm::T_EnvirForm(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::T_EnvirForm>())
{
    ui->setupUi(this);
    TFixedDialogSize::Keep(this);
    // Must run before LoadSettings, since Show and Entered find the grid's controls by name.
    BuildSyntaxRows();
    BindNumberFields();
    // Filled before LoadSettings so the stored font can be found in the list.
    ui->cbFonts->addItems(QFontDatabase::families());
    connect(ui->OKBtn, &QPushButton::clicked, this, Guarded(this, &T_EnvirForm::OKBtnClick));
    connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cbUseTab, &QCheckBox::clicked, this, &T_EnvirForm::cbUseTabClick);
    connect(ui->cbAfterComma, &QCheckBox::clicked, this, &T_EnvirForm::cbAfterCommaClick);
    connect(ui->cbBeforeComma, &QCheckBox::clicked, this, &T_EnvirForm::cbBeforeCommaClick);
    connect(ui->cbFonts, &QComboBox::currentIndexChanged, this, &T_EnvirForm::UpdateFontPreview);
    connect(ui->cseSize, &QLineEdit::textChanged, this, &T_EnvirForm::UpdateFontPreview);
    // Runs last, once every control exists.
    LoadSettings();
}

T_EnvirForm::~T_EnvirForm() = default;

void T_EnvirForm::BuildSyntaxRows()
{
    const char* headings[] = {"Foregrd.", "Backgrd.", "Bold", "Italic"};
    // The headings go in row 0, columns 1 to 4; column 0 holds each row's label.
    for (int column = 0; column < 4; ++column)
        ui->SyntaxGrid->addWidget(new QLabel(headings[column], ui->tabSyntax), 0, column + 1);
    // Each control of a row is named for screen readers by its element and what it sets, as
    // the row's label and the column's heading say.
    const std::pair<const char*, const char*> colours[] = {{"Fg", " foreground"},
                                                           {"Bg", " background"}};
    const std::pair<const char*, const char*> styles[] = {{"bold", " bold"}, {"italic", " italic"}};
    int row = 1;
    for (const TEnvironmentOptions::SyntaxElement& element :
         TEnvironmentOptions::SyntaxElements()) {
        const QString key = element.Key;
        ui->SyntaxGrid->addWidget(new QLabel(element.Label, ui->tabSyntax), row, 0);
        int column = 1;
        for (const auto& [prefix, sets] : colours) {
            auto* button = new TColorButton(ui->tabSyntax);
            // Named as prefix plus the element's key, for example "Fg" + key; findChild later
            // looks controls up by these names.
            button->setObjectName(prefix + key);
            button->setAccessibleName(element.Label + QString(sets));
            button->SetNoneEntry(true);
            ui->SyntaxGrid->addWidget(button, row, column++);
        }
        for (const auto& [prefix, sets] : styles) {
            auto* box = new QCheckBox(ui->tabSyntax);
            box->setObjectName(prefix + key);
            box->setAccessibleName(element.Label + QString(sets));
            ui->SyntaxGrid->addWidget(box, row, column++);
        }
        ++row;
    }
    // The rows keep their columns together at the left; the page's spare width stays right.
    ui->SyntaxGrid->setColumnStretch(5, 1);
}

void T_EnvirForm::BindNumberFields()
{
    for (const TEnvironmentOptions::Setting& setting : TEnvironmentOptions::Settings())
        if (setting.Type == Kind::Number)
            findChild<TNumberField*>(QString::fromStdString(setting.Control))
                ->SetRange(setting.Min, setting.Max);
}

void T_EnvirForm::LoadSettings()
{
    const TEnvironmentOptions::Values values = TEnvironmentOptions::Load();
    for (const TEnvironmentOptions::Setting& setting : TEnvironmentOptions::Settings())
        Show(setting, values.at(setting.Control));
    // setChecked does not emit clicked, so the spaces controls are set here from the loaded tab
    // choice.
    UpdateIndentControls();
    // Called directly for the case where loading changed neither the font index nor the size text,
    // which would emit no signal.
    UpdateFontPreview();
}

void T_EnvirForm::Show(const TEnvironmentOptions::Setting& setting,
                       const TEnvironmentOptions::Value& value)
{
    const QString name = QString::fromStdString(setting.Control);
    switch (setting.Type) {
    case Kind::Bool:
        // std::get throws std::bad_variant_access when the value holds another type than the Kind
        // says.
        findChild<QCheckBox*>(name)->setChecked(std::get<bool>(value));
        return;
    case Kind::Number:
        findChild<TNumberField*>(name)->setText(
            QString::fromStdString(std::get<AnsiString>(value)));
        return;
    case Kind::Colour:
        findChild<TColorButton*>(name)->SetColor(std::get<int>(value));
        return;
    case Kind::Text:
        // The font the editors draw in: a name the desktop lacks shows as the font given
        // in its place.
        ui->cbFonts->setCurrentIndex(ui->cbFonts->findText(
            EditorFontFamily(QString::fromStdString(std::get<AnsiString>(value))),
            Qt::MatchFixedString));
        return;
    }
}

TEnvironmentOptions::Value T_EnvirForm::Entered(const TEnvironmentOptions::Setting& setting) const
{
    const QString name = QString::fromStdString(setting.Control);
    switch (setting.Type) {
    case Kind::Bool:
        return findChild<QCheckBox*>(name)->isChecked();
    case Kind::Number:
        return findChild<TNumberField*>(name)->text().toStdString();
    case Kind::Colour:
        return findChild<TColorButton*>(name)->Color();
    case Kind::Text:
        break;
    }
    // A Text setting always reads the font list, whatever its Control names.
    return ui->cbFonts->currentIndex() < 0 ? AnsiString()
                                           : ui->cbFonts->currentText().toStdString();
}

void T_EnvirForm::OKBtnClick()
{
    if (SaveSettings())
        accept();
}

bool T_EnvirForm::SaveSettings()
{
    TEnvironmentOptions::Values values;
    for (const TEnvironmentOptions::Setting& setting : TEnvironmentOptions::Settings())
        values[setting.Control] = Entered(setting);
    // Nothing is saved while any value fails the check.
    if (const auto problem = TEnvironmentOptions::Check(values)) {
        ErrorBox::Show(problem->Message, "Error");
        // The dialog stays open with focus on the control the problem names.
        PointAt(problem->Control);
        return false;
    }
    TEnvironmentOptions::Save(values);
    // Announced only after Save, so listeners read the new values.
    TEnvironmentChanges::Instance()->Announce();
    return true;
}

void T_EnvirForm::PointAt(const AnsiString& control)
{
    auto* field = findChild<QWidget*>(QString::fromStdString(control));
    // Switches to whichever page contains the field; the field must exist, since its pointer is
    // used unchecked below.
    for (int page = 0; page < ui->Pages->count(); ++page)
        if (ui->Pages->widget(page)->isAncestorOf(field))
            ui->Pages->setCurrentIndex(page);
    field->setFocus();
    // A line edit's text is selected so it can be retyped at once.
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
}

void T_EnvirForm::UpdateFontPreview()
{
    QFont font = ui->pnlFontTest->font();
    font.setFamily(ui->cbFonts->currentText());
    // A size field being typed into may be empty for a moment: the preview keeps its size.
    bool isNumber = false;
    // Only a positive whole number changes the size; for example, "" or "0" keeps the previous
    // one.
    const int size = ui->cseSize->text().toInt(&isNumber);
    if (isNumber && size > 0)
        font.setPointSize(size);
    ui->pnlFontTest->setFont(font);
}

void T_EnvirForm::UpdateIndentControls()
{
    // The spaces count can be edited only while tabs are off.
    const bool spaces = !ui->cbUseTab->isChecked();
    ui->lblSpaces->setEnabled(spaces);
    ui->edtSpaces->setEnabled(spaces);
}

void T_EnvirForm::cbUseTabClick()
{
    UpdateIndentControls();
}

void T_EnvirForm::cbAfterCommaClick()
{
    // The two comma options exclude each other. setChecked does not emit clicked, so the handlers
    // do not call each other.
    if (ui->cbAfterComma->isChecked())
        ui->cbBeforeComma->setChecked(false);
}

void T_EnvirForm::cbBeforeCommaClick()
{
    if (ui->cbBeforeComma->isChecked())
        ui->cbAfterComma->setChecked(false);
}

void ShowEnvironmentOptions(QWidget* owner)
{
    // The dialog is modal and destroyed on return; the values are saved only through OK.
    T_EnvirForm form(owner);
    form.exec();
}
