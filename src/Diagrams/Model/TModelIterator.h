#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Diagrams/Model/IIteratorFilter.h"
#include "Diagrams/Model/IModelIterator.h"
#include "Diagrams/Model/ModelTypes.h"
#include "Diagrams/Model/TEntityClass.h"

// Walks a list of entities: a snapshot it owns, or the owner's live list borrowed and read at
// each step. The constructors that take a source iterator drain it into a snapshot, filtered
// and ordered.
class TModelIterator : public IModelIterator
{
  public:
    using Entities = std::vector<TModelEntity*>;

    // A snapshot of the entities.
    explicit TModelIterator(Entities snapshot);
    // The caller's live list, read at each step: `count` and `at` look into it.
    TModelIterator(std::function<int()> count, std::function<TModelEntity*(int)> at);
    // Lists of owned or borrowed entities, copied or borrowed.
    template <class List>
    TModelIterator(const List& list, bool makeCopy)
        : TModelIterator(makeCopy
                             ? TModelIterator(Copy(list))
                             : TModelIterator([&list] { return static_cast<int>(list.size()); },
                                              [&list](int i) { return Raw(list[i]); }))
    {
    }
    TModelIterator(IModelIterator& source, IIteratorFilterRef filter, TIteratorOrder order);
    TModelIterator(IModelIterator& source, TEntityClass entityClass, TVisibility minimum,
                   TIteratorOrder order);
    TModelIterator(IModelIterator& source, TIteratorOrder order);
    TModelIterator(IModelIterator& source, TVisibility minimum);
    TModelIterator(TModelIterator&& other) noexcept;

    bool HasNext() const override { return hasNext_; }
    TModelEntity* Next() override;
    void Reset() override;
    int Count() const override { return count_(); }

  private:
    template <class Pointer> static TModelEntity* Raw(const Pointer& item) { return &*item; }
    template <class List> static Entities Copy(const List& list)
    {
        Entities copy;
        copy.reserve(list.size());
        for (const auto& item : list)
            copy.push_back(Raw(item));
        return copy;
    }
    static Entities Drain(IModelIterator& source, const IIteratorFilter* filter,
                          TIteratorOrder order);
    void BindSnapshot();
    void Advance();

    std::shared_ptr<Entities> snapshot_;
    std::function<int()> count_;
    std::function<TModelEntity*(int)> at_;
    int position_ = 0;
    TModelEntity* current_ = nullptr;
    bool hasNext_ = false;
};

// Iterators are handed out by reference, as the model's interfaces give them.
template <class... Args> IModelIteratorRef MakeIterator(Args&&... args)
{
    return std::make_shared<TModelIterator>(std::forward<Args>(args)...);
}
