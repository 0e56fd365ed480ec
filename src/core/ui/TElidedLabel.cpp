#include "core/ui/TElidedLabel.h"

#include <QEvent>

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void TElidedLabel::SetFullText(const QString& text)
{
    full_ = text;
    line_ = QString(text).replace('\n', LineSeparator);
    ShowFitted();
    updateGeometry();
}

int TElidedLabel::Surround() const
{
    // A framed label with no indent of its own indents its text by half an "x".
    const int indentation = indent() >= 0 ? indent()
                            : frameWidth() > 0
                                ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                                : 0;
    return width() - contentsRect().width() + 2 * margin() + indentation;
}

int TElidedLabel::TextRoom() const
{
    return width() - Surround();
}

QSize TElidedLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(QChar(0x2026)) + Surround(),
            QLabel::sizeHint().height()};
}

QSize TElidedLabel::minimumSizeHint() const
{
    return sizeHint();
}

void TElidedLabel::ShowFitted()
{
    const QString shown = fontMetrics().elidedText(line_, Qt::ElideRight, TextRoom());
    if (shown != text())
        setText(shown);
    // What the line does not show as it is (cut, or lines run together) is read there whole.
    const QString whole = shown == full_ ? QString() : full_;
    setToolTip(whole);
    setAccessibleDescription(whole);
}

void TElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    ShowFitted();
}

void TElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        ShowFitted();
}
