#pragma once

class TModelEntity;

// A class of the model as filters name it: the test "is of that class or derived from it".
using TEntityClass = bool (*)(const TModelEntity* entity);

template <class Class> bool IsOfClass(const TModelEntity* entity)
{
    return dynamic_cast<const Class*>(entity) != nullptr;
}

template <class Class> constexpr TEntityClass ClassOf = &IsOfClass<Class>;
