/*
 * Keeps an ordered list of open panels and follows each through its show and close. ShowPanel
 * lists a panel and gives it two callbacks; the panel reports back through them, and the manager
 * takes it off the list, destroys its object if asked and passes the news on as events. A scene
 * load closes what is left and looks for the popup container again.
 */
#include "framework/ui/UIManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "framework/pool/PoolExtensionMethods.h"

namespace HBPlugin {

// The cast goes sideways from the interface to the engine object behind it. isObject_ records that
// it worked, since an empty life_ alone can't tell a destroyed object from a panel that never was
// one.
PanelRef::PanelRef(IPanel* panel) : panel_(panel) {
  if (auto* object = dynamic_cast<engine::Object*>(panel)) {
    life_ = engine::Ref<engine::Object>(object);
    isObject_ = true;
  }
}

IPanel* PanelRef::Get() const {
  if (isObject_ && !life_) return nullptr;
  return panel_;
}

void UIManager::Awake() {
  GetWorld().SceneLoaded.Add(this, &UIManager::OnSceneLoaded);
  Panels.clear();
}

void UIManager::OnDestroy() { GetWorld().SceneLoaded.Remove(this, &UIManager::OnSceneLoaded); }

engine::Canvas* UIManager::MainCanvas() {
  // A canvas destroyed with its scene empties the reference, so the next call looks again. A
  // failed lookup isn't remembered either.
  if (!MCanvas) {
    if (engine::GameObject* tagged = GetWorld().FindWithTag(kMainCanvasTag)) {
      MCanvas = engine::Ref<engine::Canvas>(tagged->GetComponent<engine::Canvas>());
    }
  }
  return MCanvas.Get();
}

void UIManager::ShowPanel(IPanel* panel) {
  if (panel == nullptr) return;
  // Dead entries go first because the search compares plain addresses: a new panel at the address
  // of a destroyed one would otherwise pass for listed. A panel already listed keeps its place and
  // doesn't move to the top.
  PruneDead();
  if (std::find(Panels.begin(), Panels.end(), panel) == Panels.end()) Panels.emplace_back(panel);
  const engine::Ref<UIManager> self(this);
  panel->InitCloseCallbacksInUIManager(
      [self](IPanel* closing) {
        if (UIManager* manager = self.Get()) manager->OnPanelCloseStart(closing);
      },
      [self](IPanel* closed, bool deleteObject) {
        if (UIManager* manager = self.Get()) manager->OnPanelCloseFinish(closed, deleteObject);
      });
  panel->Show();
  PanelStartShowEvent.Raise(panel);
}

void UIManager::CloseTopPanel() {
  const std::vector<IPanel*> live = LivePanels();
  if (!live.empty()) live.back()->Close();
}

void UIManager::CloseAll() {
  // A close may finish at once and take its panel out of the list; walk a copy, and skip a
  // panel that an earlier close destroyed.
  const std::vector<PanelRef> panels = Panels;
  for (const PanelRef& entry : panels) {
    if (IPanel* panel = entry.Get()) panel->Close();
  }
}

std::vector<IPanel*> UIManager::LivePanels() {
  PruneDead();
  std::vector<IPanel*> live;
  live.reserve(Panels.size());
  for (const PanelRef& entry : Panels) live.push_back(entry.Get());
  return live;
}

void UIManager::PruneDead() {
  std::erase_if(Panels, [](const PanelRef& entry) { return entry.Get() == nullptr; });
}

void UIManager::OnSceneLoaded(const std::string& /*scene*/) {
  // Panels of the old scene are gone by now; only kept ones are left to close.
  PruneDead();
  if (!Panels.empty()) CloseAll();
  // Panels still animating their close leave the list here. Their finish callback still works
  // later: it finds nothing to erase, but deletes the object and raises the event as usual.
  Panels.clear();
  FindPopupsContainer();
}

// A container that is still alive is kept; otherwise the tagged object is preferred to the main
// canvas's object.
void UIManager::FindPopupsContainer() {
  if (PopupsContainer) return;
  if (engine::GameObject* tagged = GetWorld().FindWithTag(kPopupsContainerTag)) {
    PopupsContainer = engine::Ref<engine::GameObject>(tagged);
  } else if (engine::Canvas* canvas = MainCanvas()) {
    PopupsContainer = engine::Ref<engine::GameObject>(&canvas->Owner());
  } else {
    PopupsContainer.Reset();
  }
}

void UIManager::OnPanelCloseStart(IPanel* panel) { PanelStartCloseEvent.Raise(panel); }

void UIManager::OnPanelCloseFinish(IPanel* panel, bool deleteObject) {
  // Matches by address, so the closing panel is found whether or not its object still lives; dead
  // entries are swept out in the same pass.
  std::erase_if(Panels, [panel](const PanelRef& entry) { return entry == panel || entry.Get() == nullptr; });
  if (deleteObject) {
    if (engine::GameObject* object = panel->GetGameObject()) PoolExtensionMethods::ADestroy(object);
  }
  PanelFinishCloseEvent.Raise(panel);
}

}  // namespace HBPlugin
