/*
 * Defines the listener interfaces through which the model reports changes: a root, before- and
 * after-change interfaces, an entity listener with its notifications, and a tree of per-kind
 * interfaces made by a macro that adds only a GUID. A caller picks one interface as a constant
 * TListenerInterface value and uses its query to test whether a given listener implements it.
 * Because every derivation is virtual, a listener implementing several interfaces of one kind
 * holds one shared base.
 */
#pragma once

#include <string_view>

class TModelEntity;

// Listener interfaces of the model. Each keeps its identity (its GUID) and a listener object
// may implement several; an entity asks a listener for one by querying it through
// TListenerInterface. The family interfaces derive virtually, so one object implementing the
// before- and the after-interface of a class answers one set of operations.
class IObjectModelListener
{
  public:
    // Each derived interface declares its own Guid, hiding this one, so Name::Guid always names
    // that class's own identity.
    static constexpr std::string_view Guid = "{4CC11ED0-016F-4CC4-952E-E223340B1174}";
    virtual ~IObjectModelListener() = default;
};

class IBeforeObjectModelListener : public virtual IObjectModelListener
{
  public:
    // These two derive from the root but not from IModelEntityListener, so QueryListener, which
    // converts to IModelEntityListener*, will not compile for them.
    static constexpr std::string_view Guid = "{714C82A0-1098-11D4-B920-005004E9A134}";
    virtual void ModelBeforeChange(TModelEntity* sender) = 0;
};

class IAfterObjectModelListener : public virtual IObjectModelListener
{
  public:
    static constexpr std::string_view Guid = "{714C82A1-1098-11D4-B920-005004E9A134}";
    virtual void ModelAfterChange(TModelEntity* sender) = 0;
};

// The per-kind interfaces below add no methods, so these four calls are everything such a listener
// answers.
class IModelEntityListener : public virtual IObjectModelListener
{
  public:
    static constexpr std::string_view Guid = "{A0114AD4-5559-4A17-A4CC-19029E2EE268}";
    virtual void Change(TModelEntity* sender) = 0;
    virtual void AddChild(TModelEntity* sender, TModelEntity* newChild) = 0;
    virtual void Remove(TModelEntity* sender) = 0;
    virtual void EntityChange(TModelEntity* sender) = 0;
};

// Stamps out an interface that derives virtually from Base and adds only a static Guid.
#define QUENDRALITH_LISTENER(Name, Base, Id)                                                       \
    class Name : public virtual Base                                                               \
    {                                                                                              \
      public:                                                                                      \
        static constexpr std::string_view Guid = Id;                                               \
    };

// The kinds form a tree: packages, classifiers, features and parameters, with Before and After
// leaves; with virtual bases, an object implementing both leaves of a kind holds one
// IModelEntityListener, so the conversion in QueryListener is unambiguous.
QUENDRALITH_LISTENER(IAbstractPackageListener, IModelEntityListener,
                     "{1B711E8E-2051-4B2E-B197-57B00350E492}")
QUENDRALITH_LISTENER(IUnitPackageListener, IAbstractPackageListener,
                     "{AEFED5B4-14A4-41FF-AAD0-E4C449D01B58}")
QUENDRALITH_LISTENER(IBeforeUnitPackageListener, IUnitPackageListener,
                     "{D8475313-BA6D-4050-A105-9287CA678216}")
QUENDRALITH_LISTENER(IAfterUnitPackageListener, IUnitPackageListener,
                     "{2D08BE97-E22D-4105-86ED-84350C2C8C57}")
QUENDRALITH_LISTENER(ILogicPackageListener, IAbstractPackageListener,
                     "{6FB79808-C0B4-4753-BD6D-F92C261DA4E5}")
QUENDRALITH_LISTENER(IBeforeLogicPackageListener, ILogicPackageListener,
                     "{5E248881-7BD9-4AB4-8C90-C101B16C69EC}")
QUENDRALITH_LISTENER(IAfterLogicPackageListener, ILogicPackageListener,
                     "{255D189B-91EE-4716-99A7-3665728854F1}")
QUENDRALITH_LISTENER(IClassifierListener, IModelEntityListener,
                     "{F0C0631A-16AC-4266-8A8A-5F9AA395554B}")
QUENDRALITH_LISTENER(IClassListener, IClassifierListener, "{4FBA6C2E-DF42-4213-9E58-0F1CBD80AEB2}")
QUENDRALITH_LISTENER(IBeforeClassListener, IClassListener, "{46AD8567-B5E8-4284-808C-A8C0FCCBE6FD}")
QUENDRALITH_LISTENER(IAfterClassListener, IClassListener, "{F874EE04-3077-4D7A-8F16-E34631807EDA}")
QUENDRALITH_LISTENER(IInterfaceListener, IClassifierListener,
                     "{6AB92947-C77C-49E7-93DF-EEF0B7D7F45E}")
QUENDRALITH_LISTENER(IBeforeInterfaceListener, IInterfaceListener,
                     "{AF2C3B4E-12E4-4F5A-AA07-77049CE1E8B5}")
QUENDRALITH_LISTENER(IAfterInterfaceListener, IInterfaceListener,
                     "{039E9A7A-475E-47A8-98E2-727C278F7AB4}")
QUENDRALITH_LISTENER(IDatatypeListener, IClassifierListener,
                     "{9650274C-47AA-44D4-B76B-A867DF094E4A}")
QUENDRALITH_LISTENER(IBeforeDatatypeListener, IDatatypeListener,
                     "{492B6671-1FB8-472B-A1DA-FB002C864779}")
QUENDRALITH_LISTENER(IAfterDatatypeListener, IDatatypeListener,
                     "{3CD87D48-BD6A-43F4-9A6F-D0748D6E3F1A}")
QUENDRALITH_LISTENER(IFeatureListener, IModelEntityListener,
                     "{C1F9E76B-DA8A-4508-BC60-962A806EDBF8}")
QUENDRALITH_LISTENER(IBeforeFeatureListener, IFeatureListener,
                     "{78A97F99-7E32-47A3-984F-357EAE52C9BE}")
QUENDRALITH_LISTENER(IAfterFeatureListener, IFeatureListener,
                     "{457C122C-CC1A-404D-B447-C099D4D40F19}")
QUENDRALITH_LISTENER(IOperationListener, IFeatureListener, "{AF64DADA-191F-46F4-BEB0-7C3856CC549F}")
QUENDRALITH_LISTENER(IBeforeOperationListener, IOperationListener,
                     "{16BE909B-8505-4006-B30F-5EDAF9875FD2}")
QUENDRALITH_LISTENER(IAfterOperationListener, IOperationListener,
                     "{10A8F860-8871-4ED0-B2FC-71BD65E9F7BA}")
QUENDRALITH_LISTENER(IAttributeListener, IFeatureListener, "{03BA6E23-0F3C-4647-87FD-F8A5F04DA6C1}")
QUENDRALITH_LISTENER(IBeforeAttributeListener, IAttributeListener,
                     "{9F4EB07A-2C7F-490B-9161-655B3FA163E5}")
QUENDRALITH_LISTENER(IAfterAttributeListener, IAttributeListener,
                     "{8B48D0F6-1D96-4D72-B37E-6B36C84D0528}")
QUENDRALITH_LISTENER(IPropertyListener, IAttributeListener,
                     "{EEC99E1F-191A-4022-8AC9-F71DE9AFACE1}")
QUENDRALITH_LISTENER(IBeforePropertyListener, IPropertyListener,
                     "{B119A949-B894-4BAE-AE65-48CD05B7584A}")
QUENDRALITH_LISTENER(IAfterPropertyListener, IPropertyListener,
                     "{29AABC5C-173C-410D-9B1C-B0EEFEB3DC46}")
QUENDRALITH_LISTENER(IParameterListener, IModelEntityListener,
                     "{9D0FF740-0F95-11D4-B920-005004E9A134}")
QUENDRALITH_LISTENER(IBeforeParameterListener, IParameterListener,
                     "{9D0FF741-0F95-11D4-B920-005004E9A134}")
QUENDRALITH_LISTENER(IAfterParameterListener, IParameterListener,
                     "{9D0FF742-0F95-11D4-B920-005004E9A134}")

#undef QUENDRALITH_LISTENER

// One listener interface as an entity asks for it: its GUID and the query that answers the
// interface of a listener, or null when the listener does not implement it.
struct TListenerInterface {
    // Refers to a static constexpr member, so it stays valid for the whole run.
    std::string_view Guid;
    // A plain function pointer, which keeps the struct usable as a constexpr constant.
    IModelEntityListener* (*Query)(IObjectModelListener* listener);
};

// dynamic_cast gives null when the listener does not implement Interface or is itself null; the
// result converts to IModelEntityListener*, so Interface must derive from it.
template <class Interface> IModelEntityListener* QueryListener(IObjectModelListener* listener)
{
    return dynamic_cast<Interface*>(listener);
}

// One constant per interface: ListenerInterfaceOf<IAfterClassListener> holds that interface's Guid
// and QueryListener<IAfterClassListener>.
template <class Interface>
constexpr TListenerInterface ListenerInterfaceOf{Interface::Guid, &QueryListener<Interface>};
