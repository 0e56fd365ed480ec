/*
 * Implements a forward iterator over entities, held either as a shared snapshot vector or as count
 * and accessor callbacks. The filtering and ordering constructors drain the source at once into a
 * snapshot, so later changes to the source do not show. Advance fetches the next entity ahead of
 * time, so hasNext_ is always known before Next is called.
 */
#include "Diagrams/Model/TModelIterator.h"

#include <algorithm>

#include "Diagrams/Model/ModelNames.h"
#include "Diagrams/Model/TClassAndVisibilityFilter.h"
#include "Diagrams/Model/TModelEntity.h"
#include "core/Exception.h"

TModelIterator::TModelIterator(Entities snapshot)
    : snapshot_(std::make_shared<Entities>(std::move(snapshot)))
{
    // The callbacks must be bound first, because Advance calls them.
    BindSnapshot();
    Advance();
}

// The count is read again at each step, so the underlying list may grow during iteration.
TModelIterator::TModelIterator(std::function<int()> count, std::function<TModelEntity*(int)> at)
    : count_(std::move(count)), at_(std::move(at))
{
    Advance();
}

// The source is consumed completely here and is left at its end.
TModelIterator::TModelIterator(IModelIterator& source, IIteratorFilterRef filter,
                               TIteratorOrder order)
    : TModelIterator(Drain(source, filter.get(), order))
{
}

TModelIterator::TModelIterator(IModelIterator& source, TEntityClass entityClass,
                               TVisibility minimum, TIteratorOrder order)
    : TModelIterator(source, std::make_shared<TClassAndVisibilityFilter>(entityClass, minimum),
                     order)
{
}

TModelIterator::TModelIterator(IModelIterator& source, TIteratorOrder order)
    : TModelIterator(source, IIteratorFilterRef(), order)
{
}

// ClassOf<TModelEntity> accepts every entity, so only the minimum filters.
TModelIterator::TModelIterator(IModelIterator& source, TVisibility minimum)
    : TModelIterator(source, ClassOf<TModelEntity>, minimum, TIteratorOrder::ioNone)
{
}

// The moved callbacks carry their own share of the snapshot, so the list stays alive.
TModelIterator::TModelIterator(TModelIterator&& other) noexcept
    : snapshot_(std::move(other.snapshot_)), count_(std::move(other.count_)),
      at_(std::move(other.at_)), position_(other.position_), current_(other.current_),
      hasNext_(other.hasNext_)
{
}

TModelEntity* TModelIterator::Next()
{
    // Reading past the end raises instead of returning null.
    if (!hasNext_)
        throw Exception("TModelIterator.Next at end");
    TModelEntity* result = current_;
    Advance();
    return result;
}

void TModelIterator::Reset()
{
    position_ = 0;
    Advance();
}

TModelIterator::Entities TModelIterator::Drain(IModelIterator& source,
                                               const IIteratorFilter* filter, TIteratorOrder order)
{
    Entities kept;
    while (source.HasNext()) {
        TModelEntity* entity = source.Next();
        // A null filter keeps every entity.
        if (!filter || filter->Accept(entity))
            kept.push_back(entity);
    }
    if (order == TIteratorOrder::ioAlpha)
        std::stable_sort(kept.begin(), kept.end(), [](TModelEntity* a, TModelEntity* b) {
            return CompareNames(a->Name(), b->Name()) < 0;
        });
    return kept;
}

void TModelIterator::BindSnapshot()
{
    // The lambdas capture a copy of the shared pointer, so the snapshot outlives any move of the
    // iterator.
    const std::shared_ptr<Entities> list = snapshot_;
    count_ = [list] { return static_cast<int>(list->size()); };
    at_ = [list](int i) { return (*list)[i]; };
}

void TModelIterator::Advance()
{
    // position_ is the index of the next entity to fetch. With three entities the constructor sets
    // current_ to the first and position_ to 1, and the third Next leaves hasNext_ false.
    hasNext_ = position_ < count_();
    if (!hasNext_)
        return;
    current_ = at_(position_);
    ++position_;
}
