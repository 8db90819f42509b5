// The store stand-in's catalogue prices: exact decimals whichever way the amount is written.
#include <gtest/gtest.h>

#include "engine/Json.h"
#include "platform/store/Store.h"

using platform::Store;

// An amount given as a JSON number or as a string must print with no binary rounding noise and no
// added digits, so 0.99 stays "0.99" and 2 stays "2". A decimal comma is not accepted: "3,49"
// leaves a zero price rather than 3 or 349.
TEST(Store, CatalogueAmountsReadAsExactDecimals) {
    Store::Reset();
    auto document = engine::ParseJson(R"({"products": [
        {"id": "a", "amount": 0.99}, {"id": "b", "amount": "3.49"}, {"id": "c", "amount": 2},
        {"id": "d", "amount": "3,49"}]})");
    ASSERT_TRUE(document && Store::LoadCatalogue(*document));
    bool done = false;
    Store::Initialize({"a", "b", "c", "d"}, {[&] { done = true; }, {}, {}, {}});
    Store::Poll();
    ASSERT_TRUE(done);
    EXPECT_EQ(Store::Find("a")->localizedPrice.ToString(), "0.99");
    EXPECT_EQ(Store::Find("b")->localizedPrice.ToString(), "3.49");
    EXPECT_EQ(Store::Find("c")->localizedPrice.ToString(), "2");
    EXPECT_EQ(Store::Find("d")->localizedPrice.ToString(), "0") << "not a price: none";
    Store::Reset();
}
