#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"

namespace engine {
namespace {

// Reading a key as another type than it holds gives the caller's default, as the phone engine's
// store did; setting any type replaces the old one.
TEST(PrefStoreTest, ValuesAreTypedAndOtherTypesReadAsTheDefault) {
  MemoryPrefStore store;
  EXPECT_EQ(store.GetInt("n", 4), 4);
  EXPECT_EQ(store.GetFloat("n", 1.5f), 1.5f);
  EXPECT_EQ(store.GetString("n", "d"), "d");
  EXPECT_EQ(store.GetString("n"), "");
  EXPECT_EQ(store.GetInt("n"), 0);

  store.SetInt("n", 5);
  EXPECT_EQ(store.GetInt("n", 4), 5);
  EXPECT_EQ(store.GetFloat("n", 1.5f), 1.5f);
  EXPECT_EQ(store.GetString("n", "d"), "d");
  EXPECT_EQ(store.TypeOf("n"), PrefType::Int);

  store.SetString("n", "five");
  EXPECT_EQ(store.GetInt("n", 4), 4);
  EXPECT_EQ(store.GetString("n"), "five");
  EXPECT_EQ(store.TypeOf("n"), PrefType::String);

  store.SetFloat("n", 0.25f);
  EXPECT_EQ(store.GetFloat("n"), 0.25f);
  EXPECT_EQ(store.GetInt("n", -1), -1);
  EXPECT_EQ(store.Keys(), std::vector<std::string>{"n"});
}

TEST(PrefStoreTest, HasDeleteAndDeleteAll) {
  MemoryPrefStore store;
  store.SetInt("a", 1);
  store.SetString("b", "");
  store.SetFloat("", 2.0f);
  EXPECT_TRUE(store.HasKey("a"));
  EXPECT_TRUE(store.HasKey("b"));  // an empty text is still a value
  EXPECT_TRUE(store.HasKey(""));
  EXPECT_FALSE(store.HasKey("c"));
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"", "a", "b"}));

  store.DeleteKey("a");
  store.DeleteKey("never there");
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_EQ(store.GetInt("a", 9), 9);
  store.DeleteAll();
  EXPECT_TRUE(store.Keys().empty());
  EXPECT_FALSE(store.TypeOf("b").has_value());
}

TEST(PrefStoreTest, UnsavedChangesAreTrackedUntilASaveSucceeds) {
  MemoryPrefStore store;
  EXPECT_FALSE(store.HasUnsavedChanges());
  store.DeleteKey("absent");
  store.DeleteAll();
  EXPECT_FALSE(store.HasUnsavedChanges());
  store.SetInt("a", 1);
  EXPECT_TRUE(store.HasUnsavedChanges());
  store.SetSaveFails(true);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.HasUnsavedChanges());
  store.SetSaveFails(false);
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(store.HasUnsavedChanges());
  store.DeleteKey("a");
  EXPECT_TRUE(store.HasUnsavedChanges());
}

// Writing what a key already holds is no change, and a save with no change writes nothing: the
// memory store counts writes the way the file store makes them.
TEST(PrefStoreTest, RewritingTheHeldValueIsNoChangeAndSavesNothing) {
  MemoryPrefStore store;
  store.SetInt("i", 1);
  store.SetFloat("f", 0.5f);
  store.SetString("s", "x");
  ASSERT_TRUE(store.Save());
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(store.SaveCount(), 1);
  store.SetInt("i", 1);
  store.SetFloat("f", 0.5f);
  store.SetString("s", "x");
  EXPECT_FALSE(store.HasUnsavedChanges());
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(store.SaveCount(), 1);
  // Another type, or another bit pattern of the same number, is a change.
  store.SetFloat("i", 1.0f);
  EXPECT_TRUE(store.HasUnsavedChanges());
  ASSERT_TRUE(store.Save());
  store.SetFloat("f", -0.0f);
  store.SetFloat("z", 0.0f);
  ASSERT_TRUE(store.Save());
  store.SetFloat("z", -0.0f);
  EXPECT_TRUE(store.HasUnsavedChanges());
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(store.SaveCount(), 4);
  EXPECT_EQ(store.Restarted()->TypeOf("i"), PrefType::Float);
  EXPECT_TRUE(std::signbit(store.Restarted()->GetFloat("z")));
}

// Only what a successful Save wrote comes back after a simulated restart.
TEST(MemoryPrefStoreTest, RestartKeepsOnlyWhatWasSaved) {
  auto store = std::make_shared<MemoryPrefStore>();
  store->SetInt("Lang", 1);
  store->SetString("UserData_cr", "abc");
  ASSERT_TRUE(store->Save());
  store->SetInt("Lang", 2);          // changed after the save
  store->SetFloat("Unsaved", 1.0f);  // never saved
  store->DeleteKey("UserData_cr");   // deleted after the save

  store->SetSaveFails(true);
  EXPECT_FALSE(store->Save());
  EXPECT_EQ(store->SaveCount(), 1);

  const auto next = store->Restarted();
  EXPECT_EQ(next->GetInt("Lang"), 1);
  EXPECT_EQ(next->GetString("UserData_cr"), "abc");
  EXPECT_FALSE(next->HasKey("Unsaved"));
  EXPECT_FALSE(next->HasUnsavedChanges());
  EXPECT_EQ(next->Saved(), next->Values());

  // A restart of the restart sees the same, and the new store saves on its own.
  next->SetInt("Lang", 3);
  ASSERT_TRUE(next->Save());
  EXPECT_EQ(next->Restarted()->GetInt("Lang"), 3);
  EXPECT_EQ(store->Restarted()->GetInt("Lang"), 1);
}

TEST(PrefsTest, StaticCallsReachTheInstalledStoreAndScopesRestoreIt) {
  const auto original = Prefs::Get();
  ASSERT_NE(original, nullptr);
  auto store = std::make_shared<MemoryPrefStore>();
  {
    ScopedPrefs scope(store);
    EXPECT_EQ(Prefs::Get(), store);
    Prefs::SetInt("VibrOnOff", 1);
    Prefs::SetFloat("Volume", 0.5f);
    Prefs::SetString("Name", "Kai");
    EXPECT_EQ(store->GetInt("VibrOnOff"), 1);
    EXPECT_EQ(Prefs::GetInt("VibrOnOff"), 1);
    EXPECT_EQ(Prefs::GetFloat("Volume"), 0.5f);
    EXPECT_EQ(Prefs::GetString("Name"), "Kai");
    EXPECT_EQ(Prefs::GetInt("SFXOnOff", 1), 1);
    EXPECT_TRUE(Prefs::HasKey("Name"));
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(store->SaveCount(), 1);
    Prefs::DeleteKey("Name");
    EXPECT_FALSE(store->HasKey("Name"));
    Prefs::DeleteAll();
    EXPECT_TRUE(store->Keys().empty());
  }
  EXPECT_EQ(Prefs::Get(), original);

  Prefs::Set(nullptr);
  const auto fresh = Prefs::Get();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, original);
  EXPECT_TRUE(fresh->Keys().empty());
  Prefs::Set(original);
}

}  // namespace
}  // namespace engine
