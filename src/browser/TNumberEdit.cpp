#include "browser/TNumberEdit.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

// A pattern rather than an integer validator: sequence bounds reach beyond 32 bits.
void TNumberEdit::AcceptIntegers(QLineEdit* edit, bool signedValues)
{
    const QString pattern = signedValues ? "[+-]?[0-9]{0,19}" : "[0-9]{0,19}";
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}
