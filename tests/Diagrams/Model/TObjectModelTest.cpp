/*
 * Tests TObjectModel and its packages and tables: how tables are keyed and found, and how
 * references and ancestors are cleaned up when a table goes. It also checks what the model,
 * packages and tables tell their listeners. TModelRecorder implements the model's before and after
 * interfaces, a table's before interface and a unit package's after interface. Each test reads
 * from its entries which events fired, and in what order. Lock tells the before-event and Unlock
 * the after-event, and changes made between them went unheard in these tests.
 */
#include "Diagrams/Model/TObjectModel.h"

#include <gtest/gtest.h>

#include "Diagrams/Model/TERTable.h"
#include "Diagrams/Model/TLogicPackage.h"
#include "Diagrams/Model/TTableColumn.h"
#include "Diagrams/Model/TUnitPackage.h"
#include "core/Exception.h"

namespace
{

std::vector<std::string> Names(const IModelIteratorRef& iterator)
{
    std::vector<std::string> names;
    while (iterator->HasNext())
        names.push_back(iterator->Next()->Name());
    return names;
}

class TModelRecorder : public IBeforeObjectModelListener,
                       public IAfterObjectModelListener,
                       public IBeforeClassListener,
                       public IAfterUnitPackageListener
{
  public:
    std::vector<std::string> Heard;
    // When set, the recorder unregisters itself from that model while the before-event is being
    // told.
    TObjectModel* RemoveFrom = nullptr;

    void ModelBeforeChange(TModelEntity*) override
    {
        Heard.push_back("before");
        if (RemoveFrom)
            RemoveFrom->RemoveListener(this);
    }
    void ModelAfterChange(TModelEntity*) override { Heard.push_back("after"); }
    void Change(TModelEntity* sender) override { Heard.push_back("Change " + sender->Name()); }
    void AddChild(TModelEntity* sender, TModelEntity* child) override
    {
        Heard.push_back("AddChild " + child->Name());
    }
    void Remove(TModelEntity* sender) override { Heard.push_back("Remove " + sender->Name()); }
    void EntityChange(TModelEntity* sender) override
    {
        Heard.push_back("EntityChange " + sender->Name());
    }
};

class TObjectModelTest : public ::testing::Test
{
  protected:
    // Listeners outlive the model they listen to, as views leave before their model.
    TModelRecorder recorder;
    TModelRecorder leaving;
    TModelRecorder staying;
    TObjectModel model;
    TUnitPackage* unit = model.RootPackage()->AddUnit("");
};

TEST_F(TObjectModelTest, NewModelHoldsTheUnknownUnitFirst)
{
    // A new model already holds the <<Unknown>> unit, ahead of the empty-named unit the fixture
    // adds.
    EXPECT_EQ(Names(model.RootPackage()->GetPackages()),
              (std::vector<std::string>{"<<Unknown>>", ""}));
    model.RootPackage()->AddUnit("<<unknown>>");
    // GetAllUnitPackages leaves out <<Unknown>> but keeps <<unknown>>, which differs in case and
    // so is a unit of its own.
    EXPECT_EQ(Names(model.RootPackage()->GetAllUnitPackages()),
              (std::vector<std::string>{"", "<<unknown>>"}));
}

TEST_F(TObjectModelTest, TablesAreKeyedByTheirExactName)
{
    TERTable* orders = unit->AddClass("ORDERS");
    // Adding an existing exact name returns the table already there. A name differing only in case
    // makes a new table.
    EXPECT_EQ(unit->AddClass("ORDERS"), orders);
    TERTable* mixed = unit->AddClass("Orders");
    EXPECT_NE(mixed, orders);
    // Another schema is another unit, with a table of its own.
    TUnitPackage* sales = model.RootPackage()->AddUnit("sales");
    EXPECT_NE(sales->AddClass("ORDERS"), orders);
    // With the last argument true, only the exact name matches. With it false, "orders" matches
    // ORDERS, the first table added. A true second argument makes a miss throw.
    EXPECT_EQ(unit->FindClassifier("Orders", false, nullptr, true), mixed);
    EXPECT_EQ(unit->FindClassifier("orders", false, nullptr, false), orders);
    EXPECT_EQ(Names(model.RootPackage()->GetAllClassifiers()),
              (std::vector<std::string>{"ORDERS", "Orders", "ORDERS"}));
    try {
        unit->FindClassifier("NONE", true);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TUnitPackage.FindClassifier failed: NONE");
    }
}

TEST_F(TObjectModelTest, ReferencesRepeatAndASelfReferenceIsKept)
{
    TERTable* orders = unit->AddClass("ORDERS");
    TERTable* customers = unit->AddClass("CUSTOMERS");
    // Duplicates and the self reference are both kept, in adding order.
    orders->AddRefersTo(customers);
    orders->AddRefersTo(customers);
    orders->AddRefersTo(orders);
    EXPECT_EQ(orders->RefersTo(), (std::vector<TERTable*>{customers, customers, orders}));
    EXPECT_EQ(Names(orders->GetImplements()),
              (std::vector<std::string>{"CUSTOMERS", "CUSTOMERS", "ORDERS"}));
}

TEST_F(TObjectModelTest, RemovingATableKeepsReferencesAndAncestorsConsistent)
{
    TERTable* orders = unit->AddClass("ORDERS");
    TERTable* customers = unit->AddClass("CUSTOMERS");
    TUnitPackage* other = model.RootPackage()->AddUnit("archive");
    TERTable* archived = other->AddClass("OLD_ORDERS");
    orders->AddRefersTo(customers);
    archived->AddRefersTo(customers);
    archived->AddRefersTo(orders);
    archived->SetAncestor(customers);
    // archived listens to customers as well as referring to it and taking it as ancestor.
    customers->AddListener(archived);
    customers->AddListener(&recorder);
    orders->AddListener(&recorder);
    unit->AddListener(&recorder);

    unit->RemoveClass(customers);

    EXPECT_TRUE(orders->RefersTo().empty());
    EXPECT_EQ(archived->RefersTo(), (std::vector<TERTable*>{orders}));
    EXPECT_EQ(archived->Ancestor(), nullptr);
    EXPECT_EQ(Names(unit->GetClassifiers()), (std::vector<std::string>{"ORDERS"}));
    // orders tells EntityChange for losing its reference, customers tells its Remove, and the
    // empty-named unit tells its Change last, hence "Change " with no name.
    EXPECT_EQ(recorder.Heard,
              (std::vector<std::string>{"EntityChange ORDERS", "Remove CUSTOMERS", "Change "}));
}

TEST_F(TObjectModelTest, ClearTellsOnceUnlessLocked)
{
    model.AddListener(&recorder);
    // Added twice, the recorder is still told once per event.
    model.AddListener(&recorder);
    unit->AddClass("T");
    model.Clear();
    EXPECT_EQ(recorder.Heard, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(Names(model.RootPackage()->GetPackages()), (std::vector<std::string>{"<<Unknown>>"}));
    recorder.Heard.clear();
    // Lock gives the before-event and Unlock the after-event. The Clear between them tells
    // nothing, so the entries equal those of the unlocked Clear.
    model.Lock();
    model.Clear();
    EXPECT_TRUE(model.RootPackage()->GetLocked());
    model.Unlock();
    EXPECT_EQ(recorder.Heard, (std::vector<std::string>{"before", "after"}));
}

TEST_F(TObjectModelTest, ModelListenerMayLeaveWhileTold)
{
    leaving.RemoveFrom = &model;
    model.AddListener(&leaving);
    // leaving unregisters itself during Lock's before-event, so only staying hears Unlock's
    // after-event.
    model.AddListener(&staying);
    model.Lock();
    model.Unlock();
    EXPECT_EQ(leaving.Heard, (std::vector<std::string>{"before"}));
    EXPECT_EQ(staying.Heard, (std::vector<std::string>{"before", "after"}));
}

TEST_F(TObjectModelTest, DestroyingATableTellsItsListenersUnlessLocked)
{
    unit->AddClass("A")->AddListener(&recorder);
    unit->AddClass("B")->AddListener(&recorder);
    // Classifiers()[0] is A here. After A is removed, B comes first, and it is removed while
    // locked and so goes unheard.
    unit->RemoveClass(static_cast<TERTable*>(unit->Classifiers()[0].get()));
    model.Lock();
    unit->RemoveClass(static_cast<TERTable*>(unit->Classifiers()[0].get()));
    EXPECT_EQ(recorder.Heard, (std::vector<std::string>{"Remove A"}));
}

TEST_F(TObjectModelTest, AddingTellsThePackageAndAVetoUndoesIt)
{
    struct TVeto : IBeforeUnitPackageListener {
        void Change(TModelEntity*) override {}
        void AddChild(TModelEntity*, TModelEntity*) override { throw Exception("veto"); }
        void Remove(TModelEntity*) override {}
        void EntityChange(TModelEntity*) override {}
    } veto;
    unit->AddListener(&recorder);
    unit->AddClass("A");
    EXPECT_EQ(recorder.Heard, (std::vector<std::string>{"AddChild A"}));
    unit->AddListener(&veto);
    // The veto throws from the before-listener's AddChild, and the table being added is taken back
    // out, leaving only A.
    EXPECT_THROW(unit->AddClass("B"), Exception);
    EXPECT_EQ(Names(unit->GetClassifiers()), (std::vector<std::string>{"A"}));
}

TEST_F(TObjectModelTest, AncestorsDescendantsAndColumns)
{
    TERTable* base = unit->AddClass("BASE");
    TERTable* derived = unit->AddClass("DERIVED");
    derived->SetAncestor(base);
    EXPECT_EQ(Names(base->GetDescendants()), (std::vector<std::string>{"DERIVED"}));
    EXPECT_THROW(base->SetAncestor(base), Exception);
    // A unit depending on itself is refused, just as a table being its own ancestor is.
    EXPECT_THROW(unit->AddUnitDependency(unit, TVisibility::keyNone), Exception);

    // derived listens to base, so renaming base makes derived tell its own listeners an
    // EntityChange under its own name.
    base->AddListener(derived);
    derived->AddListener(&recorder);
    base->SetName("ROOT");
    EXPECT_EQ(recorder.Heard, (std::vector<std::string>{"EntityChange DERIVED"}));

    base->AddColumn("Id");
    TTableColumn pattern(nullptr);
    pattern.SetName("ID");
    // The pattern column is matched by name without regard to case, so ID finds Id.
    EXPECT_EQ(base->FindColumn(&pattern), base->Features()[0].get());
    EXPECT_THROW(base->FindColumn(nullptr), Exception);
}

} // namespace
