#include "core/settings/SettingsSalvage.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include <QJsonDocument>
#include <QList>

namespace
{

qsizetype LeadingBlanks(const QByteArray& line)
{
    qsizetype count = 0;
    while (count < line.size() && line[count] == ' ')
        ++count;
    return count;
}

// The step of the indentation: the one most lines go deeper by.
qsizetype IndentStep(const QList<QByteArray>& lines)
{
    std::map<qsizetype, int> deeperBy;
    qsizetype previous = 0;
    for (const QByteArray& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype blanks = LeadingBlanks(line);
        if (blanks > previous)
            ++deeperBy[blanks - previous];
        previous = blanks;
    }
    const auto most =
        std::max_element(deeperBy.begin(), deeperBy.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == deeperBy.end() ? 4 : most->first;
}

// One member line ("name": value, or "name": { opening an object) read as a JSON object.
std::optional<std::pair<QString, QJsonValue>> MemberOf(QByteArray body)
{
    if (body.endsWith(','))
        body.chop(1);
    const bool opens = body.endsWith('{');
    if (opens)
        body = body.chopped(1) + "{}";
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("{" + body + "}", &error);
    if (error.error != QJsonParseError::NoError || document.object().size() != 1)
        return std::nullopt;
    const QJsonObject member = document.object();
    return std::pair{member.begin().key(), member.begin().value()};
}

void Put(QJsonObject& object, const QStringList& path, qsizetype at, const QString& name,
         const QJsonValue& value)
{
    if (at < path.size()) {
        QJsonObject child = object.value(path[at]).toObject();
        Put(child, path, at + 1, name, value);
        object.insert(path[at], child);
    } else if (!(value.isObject() && object.value(name).isObject())) {
        object.insert(name, value);
    }
}

} // namespace

SettingsSalvage::TResult SettingsSalvage::Read(const QByteArray& text)
{
    TResult result;
    const QList<QByteArray> lines = text.split('\n');
    const qsizetype step = IndentStep(lines);
    // The names of the objects opened at each depth; none where the line was damaged.
    std::vector<std::optional<QString>> opened(1, QString()); // the file's own object
    for (const QByteArray& line : lines) {
        const QByteArray body = line.trimmed();
        const qsizetype blanks = LeadingBlanks(line);
        if (body.isEmpty() || body == "{" || body.startsWith('}'))
            continue;
        const std::size_t depth = std::max<std::size_t>(std::size_t(blanks / step), 1);
        const auto member = blanks % step == 0 ? MemberOf(body) : std::nullopt;
        QStringList path;
        bool placed = member.has_value() && depth <= opened.size();
        for (std::size_t level = 1; placed && level < depth; ++level) {
            placed = opened[level].has_value();
            if (placed)
                path << *opened[level];
        }
        if (placed)
            Put(result.Root, path, 0, member->first, member->second);
        else
            ++result.DroppedLines;
        // A damaged line that opened nothing leaves the objects around it as they were; what
        // lies under a damaged object is left out with it.
        if (placed || body.endsWith('{')) {
            opened.resize(depth);
            opened.push_back(placed && member->second.isObject() ? std::optional(member->first)
                                                                 : std::nullopt);
        }
    }
    return result;
}
