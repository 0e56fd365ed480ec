#pragma once

#include <QLabel>

// A one-line label that shows as much of its text as its width holds: a text that does not fit
// ends in an ellipsis, and its tool tip then shows it whole. It asks its layout for no more room
// than an ellipsis takes, so a long text never makes its window wider (nor a cascaded one).
class TElidedLabel : public QLabel
{
    Q_OBJECT

  public:
    explicit TElidedLabel(QWidget* parent = nullptr);

    void SetFullText(const QString& text);
    QString FullText() const { return full_; }
    // Whether the text shown is cut.
    bool Elided() const { return text() != full_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The pixels around the text: frame, margin and indent.
    int Surround() const;
    // The pixels the text may take: the label's inside less its margin and indent.
    int TextRoom() const;
    void ShowFitted();

    QString full_;
};
