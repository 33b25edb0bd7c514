/*
 * Checks editing of a single-line text field, both as a user types and as code sets the text. The
 * fixture builds a field with a label that shows its text, and listeners collect what
 * OnValueChanged and OnEndEdit report, so a test can tell a change of text from the end of an
 * edit. EnterText runs a whole edit in one call; Click and Type take it step by step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using qvtest::MakeCanvas;
using qvtest::MakeImage;
using qvtest::MakeRect;

class InputFieldTest : public testing::Test {
 protected:
  qvtest::TestWorld tw;
  UiDriver ui{tw.World()};
  GameObject* canvas = MakeCanvas();
  GameObject* fieldObject = MakeImage("NameField", canvas, {400.0f, 60.0f});
  GameObject* label = MakeRect("Text", fieldObject, {380.0f, 50.0f});
  InputField* field = fieldObject->AddComponent<InputField>();
  std::vector<std::string> changes;
  std::vector<std::string> ends;

  void SetUp() override {
    field->SetTextComponent(label->AddComponent<Text>());
    // Set before the listeners are added, so "Pilot" is not in changes.
    field->SetText("Pilot");
    field->OnValueChanged.Add(field, "changes", [this](const std::string& t) { changes.push_back(t); });
    field->OnEndEdit.Add(field, "ends", [this](const std::string& t) { ends.push_back(t); });
  }
};

TEST_F(InputFieldTest, EnteringTextReplacesItAndEndsTheEditOnce) {
  const PressResult result = ui.EnterText("Canvas/NameField", "Rex");
  ASSERT_TRUE(result) << result;
  EXPECT_EQ(field->GetText(), "Rex");
  // No empty string comes first: the first key replaces "Pilot" in one step.
  EXPECT_EQ(changes, (std::vector<std::string>{"R", "Re", "Rex"})) << "each key is a change";
  EXPECT_EQ(ends, (std::vector<std::string>{"Rex"}));
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ui.Label("Canvas/NameField"), "Rex");
  EXPECT_EQ(label->GetComponent<Text>()->GetText(), "Rex") << "the label shows the text";
}

TEST_F(InputFieldTest, TheLimitCountsCharactersNotBytes) {
  field->SetCharacterLimit(5);
  // Each of these Cyrillic letters takes two bytes in UTF-8, so the five kept letters are 10
  // bytes; counting bytes would stop in the middle of the third letter.
  ASSERT_TRUE(ui.EnterText("Canvas/NameField", "Пилот-007"));
  EXPECT_EQ(field->GetText(), "Пилот");
  EXPECT_EQ(ends, (std::vector<std::string>{"Пилот"}));
  field->SetText("abcdefgh");
  EXPECT_EQ(field->GetText(), "abcde") << "code cuts to the limit too";
  field->SetCharacterLimit(3);
  EXPECT_EQ(field->GetText(), "abc") << "a lower limit shortens the text";
}

TEST_F(InputFieldTest, ALineBreakSubmitsAndATapElsewhereEndsTheEdit) {
  ui.Click(ui.CenterOf("Canvas/NameField"));
  ASSERT_TRUE(field->IsFocused());
  field->Type("Ace\nignored");
  EXPECT_EQ(field->GetText(), "Ace");
  EXPECT_EQ(ends, (std::vector<std::string>{"Ace"}));
  EXPECT_FALSE(field->Type("x")) << "no edit is running";

  ui.Click(ui.CenterOf("Canvas/NameField"));
  field->Type("B");
  // The field covers 760 to 1160 across and 510 to 570 up, so this tap misses it and takes the
  // selection away, which ends the edit.
  ui.Click({100.0f, 100.0f});
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"Ace", "B"}));
  EXPECT_EQ(EventSystem::Of(tw.World()).CurrentSelected(), nullptr);
}

TEST_F(InputFieldTest, CodeCannotPutLineBreaksIntoASingleLine) {
  changes.clear();
  field->SetText("a\nb\tc\r");
  EXPECT_EQ(field->GetText(), "abc");
  EXPECT_EQ(changes.size(), 1u);
  field->SetTextWithoutNotify("quiet");
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_TRUE(ends.empty()) << "only an edit ends in OnEndEdit";
}

TEST_F(InputFieldTest, AFieldThatCannotBeOperatedIsRefused) {
  field->SetInteractable(false);
  EXPECT_EQ(ui.EnterText("Canvas/NameField", "Rex").Status, PressStatus::NotInteractable);
  // The label has no InputField of its own, and the call does not climb to the parent that has
  // one.
  EXPECT_EQ(ui.EnterText("Canvas/NameField/Text", "Rex").Status, PressStatus::NotClickable);
  EXPECT_EQ(field->GetText(), "Pilot");
  EXPECT_TRUE(ends.empty());
}

TEST_F(InputFieldTest, AnEndEditListenerMayPutTheOldTextBack) {
  // A name of the wrong length is refused and the previous one shown again.
  field->OnEndEdit.Add(field, "validate", [this](const std::string& t) {
    // Runs inside the end-edit event. SetText does not raise OnEndEdit, so this cannot call itself
    // again, and the field must not overwrite the restored text afterwards.
    if (Text::CountCharacters(t) < 5) field->SetText("Pilot");
  });
  ASSERT_TRUE(ui.EnterText("Canvas/NameField", "Rex"));
  EXPECT_EQ(field->GetText(), "Pilot");
  ASSERT_TRUE(ui.EnterText("Canvas/NameField", "Maverick"));
  EXPECT_EQ(field->GetText(), "Maverick");
}

}  // namespace
}  // namespace engine
