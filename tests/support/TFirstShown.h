#pragma once

#include <optional>

#include <QElapsedTimer>
#include <QObject>
#include <QString>

// When a widget of the given object name is first shown, in milliseconds since the watch was
// made. A delay the program keeps before showing something is checked as a lower bound: load
// only ever makes it later.
class TFirstShown : public QObject
{
  public:
    explicit TFirstShown(QString name);
    ~TFirstShown() override;

    std::optional<qint64> AfterMs;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString name_;
    QElapsedTimer since_;
};
