#include "TTextMeasures.h"

#include <atomic>
#include <dlfcn.h>

#include <QTextLayout>

namespace
{
std::atomic<long> measures{0};
} // namespace

long TTextMeasures::Count()
{
    return measures.load();
}

// Stands in for Qt's own, which it calls: a library laying text out reaches this one first, as
// the program defines it.
QTextLine QTextLayout::createLine()
{
    using CreateLine = QTextLine (*)(QTextLayout*);
    static const auto qts =
        reinterpret_cast<CreateLine>(dlsym(RTLD_NEXT, "_ZN11QTextLayout10createLineEv"));
    ++measures;
    return qts(this);
}
