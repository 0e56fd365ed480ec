/*
 * Implements the interface entity. It supplies the interface's listener interfaces and its
 * ancestor link. It also searches the root's classifiers for the tables whose references include
 * this interface.
 */
#include "Diagrams/Model/TInterface.h"

#include "Diagrams/Model/ModelAssert.h"
#include "Diagrams/Model/TInterfaceImplementsFilter.h"
#include "Diagrams/Model/TLogicPackage.h"
#include "Diagrams/Model/TModelIterator.h"

TListenerInterface TInterface::GetBeforeListener() const
{
    return ListenerInterfaceOf<IBeforeInterfaceListener>;
}

TListenerInterface TInterface::GetAfterListener() const
{
    return ListenerInterfaceOf<IAfterInterfaceListener>;
}

void TInterface::SetAncestor(TInterface* ancestor)
{
    ModelAssert(ancestor != this, "Tried to set self to ancestor.");
    // Unlike a table's ancestor, this assignment fires no events.
    ancestor_ = ancestor;
}

IModelIteratorRef TInterface::GetImplementingClasses()
{
    auto* root = dynamic_cast<TLogicPackage*>(GetRoot());
    // If the root is not a logic package, the result is an empty iterator.
    if (!root)
        return MakeIterator(TModelIterator::Entities());
    IModelIteratorRef all = root->GetAllClassifiers();
    return MakeIterator(*all, std::make_shared<TInterfaceImplementsFilter>(this),
                        TIteratorOrder::ioNone);
}
