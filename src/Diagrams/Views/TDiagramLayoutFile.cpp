/*
 * Parses ini-style text into sections of key/value strings and reads values back as integers or
 * flags. Section and key names are lowercased both when stored and when looked up, so any letter
 * case matches. Read loads a whole file and hands it to FromText. The Read* lookups parse the
 * stored text on each call, and the overloads with a fallback turn an absent value into the
 * caller's default.
 */
#include "Diagrams/Views/TDiagramLayoutFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

AnsiString TDiagramLayoutFile::Folded(const AnsiString& name)
{
    // Lowercases through QString, so letters outside ASCII are folded too.
    return QString::fromStdString(name).toLower().toStdString();
}

AnsiString TDiagramLayoutFile::DefaultFileName()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return (program.path() + "/" + program.completeBaseName() + ".kelModel").toStdString();
}

TDiagramLayoutFile TDiagramLayoutFile::FromText(const AnsiString& text)
{
    TDiagramLayoutFile file;
    std::map<AnsiString, AnsiString>* section = nullptr;
    // Lines are split on '\n' and trimmed, which drops a trailing '\r' and any indentation.
    for (QString line : QString::fromStdString(text).split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            // A header creates its section even when the section has no keys, so SectionExists
            // still finds it.
            section = &file.sections_[Folded(line.mid(1, line.size() - 2).toStdString())];
        } else if (const qsizetype equals = line.indexOf('='); section && equals > 0) {
            const AnsiString key = Folded(line.left(equals).trimmed().toStdString());
            // emplace keeps the first value when a key repeats within a section.
            section->emplace(key, line.mid(equals + 1).trimmed().toStdString());
        }
    }
    return file;
}

std::optional<TDiagramLayoutFile> TDiagramLayoutFile::Read(const AnsiString& fileName)
{
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return FromText(file.readAll().toStdString());
}

bool TDiagramLayoutFile::SectionExists(const AnsiString& section) const
{
    return sections_.count(Folded(section)) > 0;
}

std::optional<int> TDiagramLayoutFile::ReadInteger(const AnsiString& section,
                                                   const AnsiString& key) const
{
    const auto found = sections_.find(Folded(section));
    if (found == sections_.end())
        return std::nullopt;
    const auto value = found->second.find(Folded(key));
    if (value == found->second.end())
        return std::nullopt;
    QString text = QString::fromStdString(value->second);
    int base = 10;
    // "$1F" and "0x1F" both read as 31 and "-5" as -5; "12px" fails to parse and gives nullopt.
    if (text.startsWith('$')) {
        text = text.mid(1);
        base = 16;
    } else if (text.startsWith("0x", Qt::CaseInsensitive)) {
        text = text.mid(2);
        base = 16;
    }
    bool ok = false;
    const int number = text.toInt(&ok, base);
    return ok ? std::optional<int>(number) : std::nullopt;
}

int TDiagramLayoutFile::ReadInteger(const AnsiString& section, const AnsiString& key,
                                    int fallback) const
{
    return ReadInteger(section, key).value_or(fallback);
}

bool TDiagramLayoutFile::ReadBool(const AnsiString& section, const AnsiString& key,
                                  bool fallback) const
{
    const std::optional<int> value = ReadInteger(section, key);
    // Any nonzero integer is true. A value that is not a number, such as "true", falls back.
    return value ? *value != 0 : fallback;
}
