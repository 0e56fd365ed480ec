#pragma once

#include <memory>

#include <QProcess>
#include <QString>
#include <QStringList>

// A child role run as a second program whose lines the test reads as it goes and whose end it
// waits for: an end, or a hang, shows as it is.
class TChildProgram
{
  public:
    TChildProgram(const char* role, const QStringList& environment);
    ~TChildProgram();

    // Reads its lines until one starts so; false when it ends first.
    bool ReadUntil(const QString& start);
    // Closes its input and waits for its end, its last lines read: false when it still runs a
    // minute later (it is then killed).
    bool Ended();

    QProcess& Process() { return *process_; }
    // Every line it has written so far, without line ends.
    const QStringList& Lines() const { return lines_; }
    QString Output() const { return lines_.join('\n'); }

  private:
    std::unique_ptr<QProcess> process_;
    QStringList lines_;
};
