#include "core/settings/SettingsSalvage.h"

#include <algorithm>
#include <map>
#include <memory>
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

// What is read so far, as a tree the lines are put into in place: a JSON object would be copied
// whole at each member put into it, making a large section's salvage quadratic.
struct Node;
struct Member {
    QJsonValue Value;            // a value, or
    std::unique_ptr<Node> Child; // an object whose members follow on lines of their own
};
struct Node {
    std::map<QString, Member> Members;
};

// The object member of that name, made (over a value of that name) when there is none.
Node& ChildOf(Node& node, const QString& name)
{
    Member& member = node.Members[name];
    if (!member.Child)
        member = {QJsonValue(), std::make_unique<Node>()};
    return *member.Child;
}

// A member of an object read whole on one line keeps what it holds.
std::unique_ptr<Node> NodeOf(const QJsonObject& object)
{
    auto node = std::make_unique<Node>();
    for (auto it = object.begin(); it != object.end(); ++it)
        node->Members[it.key()] = it.value().isObject()
                                      ? Member{QJsonValue(), NodeOf(it.value().toObject())}
                                      : Member{it.value(), nullptr};
    return node;
}

// A later line of the same name wins, but an object met again keeps what was read into it.
void Put(Node& node, const QString& name, const QJsonValue& value)
{
    Member& member = node.Members[name];
    if (!value.isObject())
        member = {value, nullptr};
    else if (!member.Child)
        member = {QJsonValue(), NodeOf(value.toObject())};
}

QJsonObject ToJson(const Node& node)
{
    // In the object's own order, so that each member goes at its end.
    QJsonObject object;
    for (const auto& [name, member] : node.Members)
        object.insert(name, member.Child ? QJsonValue(ToJson(*member.Child)) : member.Value);
    return object;
}

} // namespace

SettingsSalvage::TResult SettingsSalvage::Read(const QByteArray& text)
{
    TResult result;
    Node root;
    const QList<QByteArray> lines = text.split('\n');
    const qsizetype step = IndentStep(lines);
    // The objects opened at each depth; none where the line was damaged.
    std::vector<Node*> opened(1, &root); // the file's own object
    for (const QByteArray& line : lines) {
        const QByteArray body = line.trimmed();
        const qsizetype blanks = LeadingBlanks(line);
        if (body.isEmpty() || body == "{" || body.startsWith('}'))
            continue;
        const std::size_t depth = std::max<std::size_t>(std::size_t(blanks / step), 1);
        const auto member = blanks % step == 0 ? MemberOf(body) : std::nullopt;
        const bool placed = member.has_value() && depth <= opened.size() && opened[depth - 1];
        if (placed)
            Put(*opened[depth - 1], member->first, member->second);
        else
            ++result.DroppedLines;
        // A damaged line that opened nothing leaves the objects around it as they were; what
        // lies under a damaged object is left out with it.
        if (placed || body.endsWith('{')) {
            opened.resize(depth);
            opened.push_back(placed && member->second.isObject()
                                 ? &ChildOf(*opened[depth - 1], member->first)
                                 : nullptr);
        }
    }
    result.Root = ToJson(root);
    return result;
}
