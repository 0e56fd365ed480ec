/*
 * Tests how model entities tell their listeners about changes. A recorder writes each event it
 * hears as a line of text. Each test registers it on a table or column of a small fixture model,
 * makes a change, and compares the recorded lines. The cases cover repeated registration, a
 * throwing before-listener, listeners leaving mid-event, partial interfaces, locking through
 * owners, columns skipping equal values, the bare entity's errors, and how documentation text is
 * cleaned.
 */
#include <gtest/gtest.h>

#include "Diagrams/Model/TDocumentation.h"
#include "Diagrams/Model/TERTable.h"
#include "Diagrams/Model/TLogicPackage.h"
#include "Diagrams/Model/TTableColumn.h"
#include "Diagrams/Model/TUnitPackage.h"
#include "core/Exception.h"

namespace
{

// Hears the events of tables and columns, before and after, and records them.
class TRecorder : public IBeforeClassListener,
                  public IAfterClassListener,
                  public IAfterOperationListener
{
  public:
    std::vector<std::string> Heard;
    // Called from EntityChange after the entry is recorded, so a test can throw from it or
    // unregister listeners in the middle of an event.
    std::function<void(TModelEntity*)> OnChange;

    void Change(TModelEntity* sender) override { Heard.push_back("Change " + sender->Name()); }
    void AddChild(TModelEntity* sender, TModelEntity* child) override
    {
        Heard.push_back("AddChild " + sender->Name() + " " + child->Name());
    }
    void Remove(TModelEntity* sender) override { Heard.push_back("Remove " + sender->Name()); }
    void EntityChange(TModelEntity* sender) override
    {
        Heard.push_back("EntityChange " + sender->Name());
        if (OnChange)
            OnChange(sender);
    }
};

// Only the after-interface of tables.
class TAfterOnly : public IAfterClassListener
{
  public:
    int Heard = 0;
    void Change(TModelEntity*) override { ++Heard; }
    void AddChild(TModelEntity*, TModelEntity*) override { ++Heard; }
    void Remove(TModelEntity*) override { ++Heard; }
    void EntityChange(TModelEntity*) override { ++Heard; }
};

class TModelEntityTest : public ::testing::Test
{
  protected:
    // Listeners outlive the model they listen to, as boxes leave before their diagram.
    TRecorder recorder;
    TRecorder first;
    TRecorder second;
    TAfterOnly after;
    // The root has no owner. The unit and the ORDERS table below are created from it in
    // declaration order, so root has to come first.
    TLogicPackage root{nullptr};
    TUnitPackage* unit = root.AddUnit("");
    TERTable* orders = unit->AddClass("ORDERS");
};

TEST_F(TModelEntityTest, SetterTellsBeforeAndAfterEvenForTheSameValue)
{
    // The recorder is added twice, yet each setter is heard once before and once after the change.
    // Two setters give four entries.
    orders->AddListener(&recorder);
    orders->AddListener(&recorder);
    orders->SetName("ORDERS");
    orders->SetVisibility(TVisibility::keyPrimary);
    EXPECT_EQ(recorder.Heard,
              (std::vector<std::string>{"EntityChange ORDERS", "EntityChange ORDERS",
                                        "EntityChange ORDERS", "EntityChange ORDERS"}));
}

TEST_F(TModelEntityTest, RaisingBeforeListenerVetoesTheChange)
{
    // The recorder throws on its first event, the one before the change. SetName therefore never
    // applies the new name, and no after-event follows.
    recorder.OnChange = [](TModelEntity*) { throw Exception("no"); };
    orders->AddListener(&recorder);
    EXPECT_THROW(orders->SetName("INVOICES"), Exception);
    EXPECT_EQ(orders->Name(), "ORDERS");
    EXPECT_EQ(recorder.Heard.size(), 1u);
}

TEST_F(TModelEntityTest, ListenerRemovingItselfOrAnotherDuringAnEventIsSafe)
{
    auto third = std::make_unique<TRecorder>();
    // This runs during the before-event of the first SetName. first leaves, and third is
    // unregistered and destroyed before the dispatch reaches it. first keeps its single entry,
    // while second hears both events of each SetName: 2 entries, then 4.
    first.OnChange = [&](TModelEntity* sender) {
        sender->RemoveListener(&first);
        sender->RemoveListener(third.get());
        third.reset();
    };
    orders->AddListener(&first);
    orders->AddListener(&second);
    orders->AddListener(third.get());
    orders->SetName("ORDERS2");
    EXPECT_EQ(first.Heard.size(), 1u);
    EXPECT_EQ(second.Heard.size(), 2u);
    EXPECT_FALSE(orders->HasListener(&first));
    orders->SetName("ORDERS3");
    EXPECT_EQ(first.Heard.size(), 1u);
    EXPECT_EQ(second.Heard.size(), 4u);
}

TEST_F(TModelEntityTest, ListenerHearsOnlyTheInterfacesItImplements)
{
    orders->AddListener(&after);
    orders->SetName("X");
    EXPECT_EQ(after.Heard, 1);
}

TEST_F(TModelEntityTest, LockOnAnOwnerSilencesTheSubtree)
{
    TTableColumn* column = orders->AddColumn("ID");
    column->AddListener(&recorder);
    // Locking the root reaches the column through its owners. The column reports itself locked,
    // and its rename goes unheard.
    root.SetLocked(true);
    column->SetName("KEY");
    EXPECT_TRUE(column->GetLocked());
    EXPECT_TRUE(recorder.Heard.empty());
    root.SetLocked(false);
    column->SetName("ID");
    EXPECT_EQ(recorder.Heard.size(), 1u);
    EXPECT_EQ(column->GetRoot(), &root);
}

TEST_F(TModelEntityTest, ColumnSettersSkipTheSameValue)
{
    TTableColumn* column = orders->AddColumn("NAME");
    column->AddListener(&recorder);
    // A new column already holds otString and false, so neither call tells anything. Only the real
    // change to otOther is heard.
    column->SetColumnType(TColumnType::otString);
    column->SetIsAbstract(false);
    EXPECT_TRUE(recorder.Heard.empty());
    column->SetColumnType(TColumnType::otOther);
    EXPECT_EQ(recorder.Heard.size(), 1u);
}

TEST(TModelEntityFailureTest, BaseEntityRaisesOnlyWhenSomeoneListens)
{
    TModelEntity plain(nullptr);
    // With no listener, Fire returns quietly. With one, it asks for an after-listener that the
    // base entity cannot give, and throws.
    plain.Fire(TListenerMethodType::mtAfterChange);
    TRecorder recorder;
    plain.AddListener(&recorder);
    try {
        plain.Fire(TListenerMethodType::mtAfterChange);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TModelEntity.GetAfterListener");
    }
    try {
        // A value outside the enumerated event methods gives the second message.
        plain.Fire(static_cast<TListenerMethodType>(9));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TModelEntity Eventmethod not recognized.");
    }
}

TEST(TDocumentationTest, DescriptionAndShortDescription)
{
    struct Case {
        std::string given;
        std::string stored;
        std::string shortText;
    };
    const std::string hundred(100, 'a');
    // Leading blanks and the comment opener are dropped. The short text ends at the first
    // sentence's full stop or at 80 characters, whichever comes first. For 85 b's followed by ".
    // Next", the cut at 80 comes before the stop. A text made only of line breaks, blanks,
    // slashes, stars and underscores stores nothing.
    const Case cases[] = {
        {"  /* Holds orders. Each row one order.", "Holds orders. Each row one order.",
         "Holds orders."},
        {hundred, hundred, hundred.substr(0, 80)},
        {"\r\n *//__ ", "", ""},
        {std::string(85, 'b') + ". Next", std::string(85, 'b') + ". Next", std::string(80, 'b')},
    };
    for (const Case& c : cases) {
        TDocumentation documentation;
        documentation.SetDescription(c.given);
        EXPECT_EQ(documentation.Description(), c.stored) << c.given;
        EXPECT_EQ(documentation.ShortDescription(), c.shortText) << c.given;
    }
}

} // namespace
