#pragma once

#include <QLabel>

// A one-line label that shows as much of its text as its width holds: a text that does not fit
// ends in an ellipsis, and its tool tip then shows it whole. A text of several lines (notices,
// each on its own) shows them on the one line with LineSeparator between them, and its tool tip
// and accessible description show them line under line. It asks its layout for no more room
// than an ellipsis takes, so a long text never makes its window wider (nor a cascaded one).
class TElidedLabel : public QLabel
{
    Q_OBJECT

  public:
    explicit TElidedLabel(QWidget* parent = nullptr);

    static constexpr const char* LineSeparator = " | ";

    void SetFullText(const QString& text);
    QString FullText() const { return full_; }
    // Whether the text shown is cut.
    bool Elided() const { return text() != line_; }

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
    // The full text on one line.
    QString line_;
};
