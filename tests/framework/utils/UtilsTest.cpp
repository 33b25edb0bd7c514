/*
 * Covers general helpers: range checks and remapping, text clean-up, links, XOR coding, UTF
 * conversion, random picks, list printing, a search through child objects and a template load.
 * Most are called directly with literal values. The link and random tests replace global state,
 * the platform's URL opener and the engine's generator, so their fixtures install it before each
 * test and undo it afterwards. The object search and the template load need a test world, and the
 * load shows its result only after frames have been stepped.
 */
#include "framework/utils/Utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/platform/Platform.h"
#include "engine/platform/UrlOpener.h"
#include "framework/utils/ExtensionMethods.h"
#include "support/TestWorld.h"

namespace HBPlugin {
namespace {

TEST(UtilsTest, InRangeIncludesBothEnds) {
  EXPECT_TRUE(Utils::InRange(1, 1, 3));
  EXPECT_TRUE(Utils::InRange(3, 1, 3));
  EXPECT_FALSE(Utils::InRange(0, 1, 3));
  EXPECT_FALSE(Utils::InRange(4, 1, 3));
  EXPECT_TRUE(Utils::InRange(0.5f, 0.5f, 0.5f));
  EXPECT_FALSE(Utils::InRange(0.50001f, 0.0f, 0.5f));
  EXPECT_FALSE(Utils::InRange(2, 3, 1));  // crossed bounds hold nothing
}

TEST(UtilsTest, FiveArgumentRemapIsLinearAndUnclamped) {
  // The result is aNew + (value - aOld) / (bOld - aOld) * (bNew - aNew). For 7 from [10, 0] to [0,
  // 1] this is -3 / -10 = 0.3, so reversed ranges need no special care. An empty source range
  // would divide by zero and gives aNew instead.
  const struct {
    float value, aOld, bOld, aNew, bNew, expected;
  } cases[] = {
      {5.0f, 0.0f, 10.0f, 0.0f, 100.0f, 50.0f},   {15.0f, 0.0f, 10.0f, 0.0f, 100.0f, 150.0f},
      {-5.0f, 0.0f, 10.0f, 0.0f, 100.0f, -50.0f}, {2.5f, 0.0f, 10.0f, 1.0f, 0.0f, 0.75f},  // reversed target range
      {7.0f, 10.0f, 0.0f, 0.0f, 1.0f, 0.3f},                                               // reversed source range
      {3.0f, 2.0f, 2.0f, 40.0f, 50.0f, 40.0f},  // empty source range: no division by zero
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(Utils::Remap(c.value, c.aOld, c.bOld, c.aNew, c.bNew), c.expected)
        << c.value << " from [" << c.aOld << "," << c.bOld << "] to [" << c.aNew << "," << c.bNew << "]";
  }
}

TEST(UtilsTest, RangeRemapClampsOnlyWhenAsked) {
  // Each vector holds the start of a range in x and its end in y. The input 20 lies at twice the
  // source length, so it maps to 100 + 2*100 = 300, or to 200 when clamped.
  const glm::vec2 from(0.0f, 10.0f);
  const glm::vec2 to(100.0f, 200.0f);
  EXPECT_FLOAT_EQ(Utils::Remap(5.0f, from, to, false), 150.0f);
  EXPECT_FLOAT_EQ(Utils::Remap(20.0f, from, to, false), 300.0f);
  EXPECT_FLOAT_EQ(Utils::Remap(20.0f, from, to, true), 200.0f);
  EXPECT_FLOAT_EQ(Utils::Remap(-20.0f, from, to, true), 100.0f);
  // The lower bound is tested first, so a reversed target pins everything below To.x to it.
  EXPECT_FLOAT_EQ(Utils::Remap(5.0f, from, glm::vec2(200.0f, 100.0f), true), 200.0f);
  // Without clamping the result is 200 + 0.5*(100 - 200) = 150. That is below To.x = 200, which is
  // why the clamped call above gives 200.
  EXPECT_FLOAT_EQ(Utils::Remap(5.0f, from, glm::vec2(200.0f, 100.0f), false), 150.0f);
  EXPECT_FLOAT_EQ(Utils::Remap(3.0f, glm::vec2(1.0f, 1.0f), to, true), 100.0f);
}

TEST(UtilsTest, RemovesSpacesAndLineBreaksButNotTabs) {
  EXPECT_EQ(Utils::RemoveAllWhitespacesAndNewLines(" a b\r\nc\td \n"), "abc\td");
  EXPECT_EQ(Utils::RemoveAllWhitespacesAndNewLines(""), "");
  EXPECT_EQ(Utils::RemoveAllWhitespacesAndNewLines("\r\n  \n"), "");
}

class UtilsLinkTest : public ::testing::Test {
 protected:
  // The recording opener keeps the tests from starting a real browser and lets them read the
  // addresses back. It is installed globally, so TearDown has to take it out again.
  void SetUp() override { engine::Platform::SetUrlOpener(opener_); }
  void TearDown() override { engine::Platform::SetUrlOpener(nullptr); }

  std::shared_ptr<engine::RecordingUrlOpener> opener_ = std::make_shared<engine::RecordingUrlOpener>();
};

TEST_F(UtilsLinkTest, LinksGoThroughThePlatformOpener) {
  // The second argument does not appear among the recorded addresses; only the address itself
  // reaches the opener's list.
  EXPECT_TRUE(Utils::OpenURL("https://a.example/page", "A page"));
  EXPECT_TRUE(Utils::OpenGameStoreUrl());
  EXPECT_TRUE(Utils::OpenTermsAndPrivacyUrl());
  EXPECT_TRUE(Utils::OpenInstagramUrl());
  EXPECT_EQ(opener_->OpenedUrls(),
            (std::vector<std::string>{"https://a.example/page", "market://details?id=com.quorvelkeep.game",
                                      "https://quorvelkeep.example/privacy", "https://instagram.example/quorvelkeep"}));
}

TEST_F(UtilsLinkTest, OpenerFailureIsPassedBack) {
  opener_->SetResult(false);
  EXPECT_FALSE(Utils::OpenURL("https://a.example/"));
}

TEST_F(UtilsLinkTest, ChosenAddressesPassTheDesktopCheck) {
  for (const std::string_view url : {Utils::TermsAndPrivacyUrl, Utils::InstagramUrl}) {
    EXPECT_TRUE(engine::DesktopUrlOpener::IsAcceptableAddress(url)) << url;
  }
}

TEST(UtilsXorTest, EncryptingTwiceGivesTheTextBack) {
  const std::u16string texts[] = {u"Hello", u"Привет, мир", u"\U0001F600 mech", u"a\0b"};
  for (const int key : {0x1234, 7, -1, 0x7FFFFFFF}) {
    for (const std::u16string& text : texts) {
      // The same function encodes and decodes, because applying XOR with one value twice cancels
      // out: (c ^ k) ^ k = c.
      const std::u16string encrypted = Utils::XorEncryption(text, key);
      // A key whose low sixteen bits are zero would leave the text as it is, so the inequality may
      // be demanded only when some of those bits are set.
      if (key & 0xFFFF) {
        EXPECT_NE(encrypted, text);
      }
      EXPECT_EQ(Utils::XorEncryption(encrypted, key), text) << key;
    }
  }
}

TEST(UtilsXorTest, OnlyTheLowSixteenBitsOfTheKeyCount) {
  // The letter A is 0x41, and 0x41 ^ 1 = 0x40, which is @. The key 0x10001 is cut to 1 and gives
  // the same; -1 is cut to 0xFFFF and gives 0xFFBE; 0x10000 is cut to 0 and changes nothing.
  EXPECT_EQ(Utils::XorEncryption(u"A", 1), u"@");
  EXPECT_EQ(Utils::XorEncryption(u"A", 0x10001), u"@");
  EXPECT_EQ(Utils::XorEncryption(u"A", -1), std::u16string(1, static_cast<char16_t>(0xFFBE)));
  EXPECT_EQ(Utils::XorEncryption(u"A", 0x10000), u"A");
  EXPECT_EQ(Utils::XorEncryption(u"", 99), u"");
}

TEST(UtilsXorTest, Utf8FormMatchesTheUtf16One) {
  EXPECT_EQ(Utils::XorEncryptionUtf8("Привет \xF0\x9F\x98\x80", 0x55),
            Utils::XorEncryption(u"Привет \U0001F600", 0x55));
  // The coded text stays in UTF-16 until it is decoded. XOR can produce lone surrogates, which
  // Utf16ToUtf8 replaces, so converting before decoding could lose characters.
  const std::u16string secret = Utils::XorEncryptionUtf8("Ключ", 0x2A);
  EXPECT_EQ(Utils::Utf16ToUtf8(Utils::XorEncryption(secret, 0x2A)), "Ключ");
}

TEST(UtilsUtfTest, DecodingReplacesEachBadByte) {
  // Broken input gives one U+FFFD per byte, not one per sequence, so the three bytes of an encoded
  // surrogate give three marks. The literal in the last row is split because \x80b would otherwise
  // be read as a single hex escape.
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"A", u"A"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong '/'
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xE2\x82", u"\uFFFD\uFFFD"},                      // cut short
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"a\x80"
       "b",
       u"a\uFFFDb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utils::Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
  }
}

TEST(UtilsUtfTest, EncodingRoundTripsAndReplacesLoneSurrogates) {
  const std::u16string text = u"Mech \u00E9\u20AC\U0001F600";
  EXPECT_EQ(Utils::Utf8ToUtf16(Utils::Utf16ToUtf8(text)), text);
  // D800 is a first half with nothing after it, and DC00 below is a second half with nothing
  // before it. Each becomes EF BF BD, the UTF-8 form of U+FFFD, and the x that follows is kept.
  // They are built from numbers because a string literal may not name a surrogate.
  EXPECT_EQ(Utils::Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(Utils::Utf16ToUtf8(std::u16string{static_cast<char16_t>(0xDC00), u'x'}), "\xEF\xBF\xBDx");
}

class UtilsRandomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The state has to be read before InitState overwrites it, or TearDown would restore the
    // test's own seed.
    saved_ = engine::Random::GetState();
    engine::Random::InitState(31);
  }
  void TearDown() override { engine::Random::SetState(saved_); }

 private:
  engine::Random::State saved_;
};

TEST_F(UtilsRandomTest, GetRandomFromListReachesEveryEntry) {
  const std::vector<std::string> entries = {"a", "b", "c", "d"};
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    seen.insert(Utils::GetRandomFromList(entries));
  }
  // The entries are all different, so equal sizes mean that each one was drawn at least once.
  EXPECT_EQ(seen.size(), entries.size());
  EXPECT_EQ(Utils::GetRandomFromList(std::vector<int>{}), 0);
  EXPECT_EQ(Utils::GetRandomFromList(static_cast<const std::vector<std::string>*>(nullptr)), "");
  EXPECT_EQ(Utils::GetRandomFromList(std::vector<int>{42}), 42);
}

TEST(UtilsListToStringTest, WritesPresentElementsEachFollowedByATab) {
  // The tab follows the last element too, and the closing part adds a space of its own, which
  // explains the tab and space before the bracket.
  EXPECT_EQ(Utils::ListToString(std::vector<int>{1, 2, 3}), "( 1\t2\t3\t )");
  EXPECT_EQ(Utils::ListToString(std::vector<std::string>{"x"}), "( x\t )");
  EXPECT_EQ(Utils::ListToString(std::vector<int>{}), "");
  EXPECT_EQ(Utils::ListToString(static_cast<const std::vector<int>*>(nullptr)), "");

  const std::string a = "a";
  EXPECT_EQ(Utils::ListToString(std::vector<const std::string*>{&a, nullptr, &a}), "( a\ta\t )");
  EXPECT_EQ(Utils::ListToString(std::vector<std::optional<int>>{std::nullopt, 5}), "( 5\t )");
  // A list that holds only null elements is not an empty list: the elements are skipped but the
  // brackets are still written, while an empty or null list gives no text.
  EXPECT_EQ(Utils::ListToString(std::vector<std::shared_ptr<int>>{nullptr}), "(  )");
  EXPECT_EQ(Utils::ListToString(std::vector<const char*>{"t", nullptr}), "( t\t )");
}

}  // namespace
}  // namespace HBPlugin

namespace {

struct Marker : engine::Component {};

TEST(SceneSearchTest, FindTransformAndFindAllComponentsWalkDepthFirstIncludingInactive) {
  qvtest::TestWorld tw;
  engine::GameObject* root = engine::GameObject::Create("Root");
  engine::GameObject* a = engine::GameObject::Create("A", root);
  engine::GameObject* deep = engine::GameObject::Create("Gun", a);
  engine::GameObject* b = engine::GameObject::Create("Gun", root);
  // A is switched off to show that the search still enters it; otherwise the Gun directly under
  // the root would be found first.
  a->SetActive(false);
  // The markers are added in a different order from the tree walk, so the order checked below can
  // come only from the walk and not from the order of creation.
  deep->AddComponent<Marker>();
  root->AddComponent<Marker>();
  b->AddComponent<Marker>();

  EXPECT_EQ(HBPlugin::ExtensionMethods::FindTransform(root, "Gun"), deep) << "depth first: A's child before B";
  EXPECT_EQ(HBPlugin::ExtensionMethods::FindTransform(root, "Root"), root);
  EXPECT_EQ(HBPlugin::ExtensionMethods::FindTransform(root, ""), nullptr);
  EXPECT_EQ(HBPlugin::ExtensionMethods::FindTransform(nullptr, "Gun"), nullptr);
  EXPECT_EQ(HBPlugin::ExtensionMethods::FindTransform(root, "Missing"), nullptr);

  std::vector<Marker*> found;
  HBPlugin::Utils::FindAllComponents(root, found);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(&found[0]->Owner(), root);
  EXPECT_EQ(&found[1]->Owner(), deep);
  EXPECT_EQ(&found[2]->Owner(), b);
}

}  // namespace

namespace {

struct Host : engine::Component {};

TEST(LoadConfigsTemplateTest, PutsTheRegistryUnderTheParentOrLogsTheFailure) {
  qvtest::TestWorld tw;
  auto& assets = engine::AssetRegistry::Current();
  // The template builds one child under the root it is given. Finding Configs/Inner later shows
  // that the root was placed under the parent as Configs and that this callback ran.
  assets.RegisterTemplate(std::string(HBPlugin::Utils::ConfigsTemplateAddress),
                          [](engine::GameObject& root) { engine::GameObject::Create("Inner", &root); });
  engine::GameObject* parent = engine::GameObject::Create("Parent");
  Host* host = parent->AddComponent<Host>();
  host->StartRoutine(HBPlugin::Utils::LoadConfigsTemplate(engine::Ref<engine::GameObject>(parent)));
  // The load finishes in a later frame, so the world is stepped until the child appears, within a
  // limit that keeps a failed load from hanging the test.
  ASSERT_TRUE(tw.StepUntil([&] { return parent->ChildCount() == 1; }, 10));
  EXPECT_NE(parent->FindChild("Configs/Inner"), nullptr);

  // The failure is forced after a load that worked, so the unchanged child count below shows two
  // things: nothing new was added, and the earlier registry stayed in place.
  assets.ForceFailure(std::string(HBPlugin::Utils::ConfigsTemplateAddress));
  host->StartRoutine(HBPlugin::Utils::LoadConfigsTemplate(engine::Ref<engine::GameObject>(parent)));
  tw.StepFrames(5);
  EXPECT_EQ(tw.Log().Count("Unable to load Confgis!"), 1);
  EXPECT_EQ(parent->ChildCount(), 1u);
}

}  // namespace
