#pragma once

#include <optional>

#include <QRegularExpression>
#include <QString>

// Finds a text or a regular expression in a text, forward or backward inside a range, and
// gives the replacement for a match (\0 to \9 name captured groups of a regular expression).
// Plain text matches literally; whole words have no letter, digit or "_" on either side.
class TTextSearch
{
  public:
    struct TOptions {
        bool MatchCase = false;
        bool WholeWord = false;
        bool RegularExpression = false;
    };
    struct TMatch {
        int Start = 0;
        int Length = 0;
        QStringList Captures;
    };

    // Raises Exception with the engine's message for an invalid regular expression.
    TTextSearch(const QString& pattern, const TOptions& options);

    // Forward: the first match starting at from or later that ends by scopeEnd. Backward:
    // the last match that ends by from and starts at scopeBegin or later.
    std::optional<TMatch> Find(const QString& text, int from, int scopeBegin, int scopeEnd,
                               bool backwards) const;
    QString Replacement(const TMatch& match, const QString& replaceText) const;

    // Replaces every match in [scopeBegin, scopeEnd) at once; an empty match moves the search
    // on by one character, so the run always ends. count := the number of replacements.
    QString ReplaceAll(const QString& text, int scopeBegin, int scopeEnd,
                       const QString& replaceText, int& count) const;

  private:
    static TMatch MatchOf(const QRegularExpressionMatch& found);

    QRegularExpression expression_;
    bool regular_;
};
