/*
 * Tests the model iterators. MakeIterator builds a sorted or filtered iterator from a source,
 * reading that source to its end, and Names drains any iterator into its entity names. The fixture
 * table holds three columns with mixed-case names and different visibilities, so each case yields
 * a different order or subset.
 */
#include "Diagrams/Model/TModelIterator.h"

#include <gtest/gtest.h>

#include "Diagrams/Model/TERTable.h"
#include "Diagrams/Model/TEntitySkipFilter.h"
#include "Diagrams/Model/TLogicPackage.h"
#include "Diagrams/Model/TTableColumn.h"
#include "Diagrams/Model/TUnitPackage.h"
#include "core/Exception.h"

namespace
{

// Consumes the iterator. A second call on the same iterator returns nothing until Reset.
std::vector<std::string> Names(IModelIterator& iterator)
{
    std::vector<std::string> names;
    while (iterator.HasNext())
        names.push_back(iterator.Next()->Name());
    return names;
}

class TModelIteratorTest : public ::testing::Test
{
  protected:
    TLogicPackage root{nullptr};
    TUnitPackage* unit = root.AddUnit("");
    TERTable* table = unit->AddClass("T");
    void SetUp() override
    {
        // Columns are added in the order gamma, alpha, Beta, with keys foreign, none and primary.
        // The expected lists below are read against these.
        table->AddColumn("gamma")->SetVisibility(TVisibility::keyForeign);
        table->AddColumn("alpha");
        table->AddColumn("Beta")->SetVisibility(TVisibility::keyPrimary);
    }
};

TEST_F(TModelIteratorTest, OrdersAndFilters)
{
    struct Case {
        const char* what;
        std::function<IModelIteratorRef(IModelIterator&)> make;
        std::vector<std::string> names;
    };
    // gamma, with a foreign key, passes both the primary and the primary-foreign bound. Beta
    // passes only the primary bound, and alpha, with no key, passes neither. A table filter over
    // columns leaves nothing.
    const Case cases[] = {
        {"alphabetical, case-insensitive",
         [](IModelIterator& s) { return MakeIterator(s, TIteratorOrder::ioAlpha); },
         {"alpha", "Beta", "gamma"}},
        {"visibility keeps the source order",
         [](IModelIterator& s) { return MakeIterator(s, TIteratorOrder::ioVisibility); },
         {"gamma", "alpha", "Beta"}},
        {"at least primary",
         [](IModelIterator& s) { return MakeIterator(s, TVisibility::keyPrimary); },
         {"gamma", "Beta"}},
        {"columns of at least primary-foreign, alphabetical",
         [](IModelIterator& s) {
             return MakeIterator(s, ClassOf<TTableColumn>, TVisibility::keyPrimaryForeign,
                                 TIteratorOrder::ioAlpha);
         },
         {"gamma"}},
        {"tables only",
         [](IModelIterator& s) {
             return MakeIterator(s, ClassOf<TERTable>, TVisibility::keyNone,
                                 TIteratorOrder::ioNone);
         },
         {}},
    };
    for (const Case& c : cases) {
        IModelIteratorRef source = table->GetColumns();
        IModelIteratorRef made = c.make(*source);
        // Building the new iterator has read the source to its end.
        EXPECT_FALSE(source->HasNext()) << c.what;
        EXPECT_EQ(Names(*made), c.names) << c.what;
        EXPECT_EQ(made->Count(), static_cast<int>(c.names.size())) << c.what;
    }
}

TEST_F(TModelIteratorTest, SkipFilterResetAndEnd)
{
    IModelIteratorRef source = table->GetColumns();
    // Features()[1] is alpha, the second column added in SetUp.
    TModelEntity* alpha = table->Features()[1].get();
    IModelIteratorRef skipping =
        MakeIterator(*source, std::make_shared<TEntitySkipFilter>(alpha), TIteratorOrder::ioNone);
    EXPECT_EQ(Names(*skipping), (std::vector<std::string>{"gamma", "Beta"}));
    try {
        skipping->Next();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TModelIterator.Next at end");
    }
    // After the throw at the end, Reset starts over, and the filter gives the same two names
    // again.
    skipping->Reset();
    EXPECT_EQ(Names(*skipping), (std::vector<std::string>{"gamma", "Beta"}));
}

TEST_F(TModelIteratorTest, SnapshotsDoNotSeeLaterChangesLiveListsDo)
{
    // GetColumns copies the list when called, while GetFeatures reads the table's list as it
    // stands. Only the live one sees delta.
    IModelIteratorRef snapshot = table->GetColumns();
    IModelIteratorRef live = table->GetFeatures();
    table->AddColumn("delta");
    EXPECT_EQ(snapshot->Count(), 3);
    EXPECT_EQ(live->Count(), 4);
    EXPECT_EQ(Names(*live).back(), "delta");
}

TEST(TModelIteratorEmptyTest, EmptyListHasNothing)
{
    TModelIterator empty(TModelIterator::Entities{});
    EXPECT_FALSE(empty.HasNext());
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_THROW(empty.Next(), Exception);
}

} // namespace
