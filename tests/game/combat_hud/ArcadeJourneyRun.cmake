# A new player's first session, headless with the real HUD, every step checked in the decoded
# records (`--report`):
#   1. fresh data folder: the terms are accepted and the first arcade battle starts at once; the
#      bot plays it (`--bot`), taps take the skill cards, the revive offer's advertisement and the
#      end screen's home button (its reward bar has run: the reward is in the inventory); the won
#      stage leads to the supply point, left through the battle menu's exit; the lobby shows the
#      rewards flying in and the box won in the battle in its slot.
#   2. a restart on the same folder: the won box is unlocked, three hours pass (`clock +10800`),
#      and it is opened and collected.
#   3. a restart on the same folder: everything is as the second run left it.
# The loot box won in the battle itself (its own panel on the end screen) gets its step between
# 1 and 2 once it exists: see "STEP: box won in battle" below.
# QUORVEL, SCRIPT_DIR, WORK_DIR.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(data "${WORK_DIR}/data")

function(run_quorvel name seconds script)
  execute_process(COMMAND "${QUORVEL}" --headless --hud real --bot --seed 2 --seconds ${seconds} --data-dir "${data}"
                          --script "${script}" --report "${WORK_DIR}/${name}.json"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} failed (${rc}):\n${out}\n${err}")
  endif()
  file(READ "${WORK_DIR}/${name}.json" report)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(report "${report}" PARENT_SCOPE)
endfunction()

# The slot's box and state, as "UID:STATE" ("-" for an empty slot).
function(slot_of report index var)
  string(JSON uid ERROR_VARIABLE noUid GET "${report}" BoxSlots ${index} UID)
  if(noUid OR uid STREQUAL "null" OR uid STREQUAL "")
    set(${var} "-" PARENT_SCOPE)
    return()
  endif()
  string(JSON state GET "${report}" BoxSlots ${index} State)
  set(${var} "${uid}:${state}" PARENT_SCOPE)
endfunction()

function(resource_of report uid var)
  string(JSON amount ERROR_VARIABLE none GET "${report}" Inventory Data Resource ${uid} Amount)
  if(none)
    set(amount 0)
  endif()
  set(${var} "${amount}" PARENT_SCOPE)
endfunction()

# ---- 1. the first battle and home
set(taps "1.0 tap LoadingCanvas/TermsPanel/AcceptButton\n")
foreach(tenth RANGE 100 690 5)
  math(EXPR whole "${tenth} / 10")
  math(EXPR part "${tenth} % 10")
  string(APPEND taps "${whole}.${part} tap CombatHUD/SkillSelect/Cards/Card1/Face\n"
                     "${whole}.${part} tap CombatHUD/RevivePanel/Inner/Ads\n"
                     "${whole}.${part} tap CombatHUD/CombatEnd/Home\n")
endforeach()
# At the supply point: the battle menu's exit goes home (taps while the fight runs would leave it).
foreach(at 80 82 84)
  string(APPEND taps "${at} tap CombatHUD/InCombat/Menu\n${at}.5 tap CombatHUD/Settings/Inner/Exit\n")
endforeach()
file(WRITE "${WORK_DIR}/first_battle.txt" "${taps}")
run_quorvel(first 100 "${WORK_DIR}/first_battle.txt")
foreach(expected "GameModeSelector: battle HUD built" "tapped 'CombatHUD/CombatEnd/Home'"
                 "tapped 'CombatHUD/Settings/Inner/Exit'" "scene 'Lobby' requested")
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "first run: no \"${expected}\" in the log:\n${out}")
  endif()
endforeach()
if(NOT out MATCHES "headless run of scene 'Lobby'")
  message(FATAL_ERROR "first run did not end in the lobby:\n${out}")
endif()
string(JSON arcadeBattles GET "${report}" Records UserData StatsData Data ArcadeTotalBattles)
string(JSON battles GET "${report}" Records UserData StatsData Data TotalBattles)
if(NOT arcadeBattles EQUAL 1 OR NOT battles EQUAL 1)
  message(FATAL_ERROR "first run: the battle is not counted (${arcadeBattles} arcade, ${battles} in all)")
endif()
# Home from the middle of the chapter: the lobby starts the chapter again (its position is kept).
string(JSON stage GET "${report}" Records ArcadeProgressSaveKey)
slot_of("${report}" 1 won)
if(NOT won STREQUAL "CommonBox:IDLE")
  message(FATAL_ERROR "first run: the box won is not waiting in slot 1 (${won})")
endif()
resource_of("${report}" SOFT soft1)
if(soft1 LESS_EQUAL 0)
  message(FATAL_ERROR "first run: no soft currency from the battle's reward (${soft1})")
endif()
# The lobby's currency bar counted the reward in (the rewards flew in and landed).
string(JSON barSoft GET "${report}" CurrencyBar Soft)
if(NOT barSoft EQUAL soft1)
  message(FATAL_ERROR "first run: the currency bar shows ${barSoft}, the inventory holds ${soft1}")
endif()
string(JSON firstInventory GET "${report}" Inventory)
file(READ "${data}/analytics.jsonl" analytics)
foreach(event combat_start combat_end)
  if(NOT analytics MATCHES "\"${event}\"")
    message(FATAL_ERROR "first run: no ${event} sent")
  endif()
endforeach()

# ---- STEP: box won in battle (the end screen's own panel for the box; to come)

# ---- 2. a restart: the box is unlocked, opened three hours later and collected
run_quorvel(box 24 "${SCRIPT_DIR}/journey_lobby_box.txt")
foreach(expected "tapped 'LobbyCanvas/LootboxPanel/Window/UnlockButton'"
                 "tapped 'LobbyCanvas/Hub/Panels/OpenedBoxPanel/CollectButton'")
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "box run: no \"${expected}\" in the log:\n${out}")
  endif()
endforeach()
if(NOT out MATCHES "headless run of scene 'Lobby'.*run 2")
  message(FATAL_ERROR "box run: not the second run in the lobby:\n${out}")
endif()
slot_of("${report}" 1 after)
if(NOT after STREQUAL "-")
  message(FATAL_ERROR "box run: the opened box is still in its slot (${after})")
endif()
slot_of("${report}" 0 supply)
if(NOT supply STREQUAL "SUPPLY_Box:READY_TO_OPEN")
  message(FATAL_ERROR "box run: the supply box was touched (${supply})")
endif()
set(boxReport "${report}")
string(JSON boxInventory GET "${report}" Inventory)
string(JSON unchanged EQUAL "${firstInventory}" "${boxInventory}")
if(unchanged)
  message(FATAL_ERROR "box run: the opened box added nothing to the inventory")
endif()

# ---- 3. a restart: everything kept
run_quorvel(restart 4 "${SCRIPT_DIR}/accept_terms.txt")
if(NOT out MATCHES "headless run of scene 'Lobby'.*run 3")
  message(FATAL_ERROR "restart: not the third run in the lobby:\n${out}")
endif()
foreach(i RANGE 0 3)
  slot_of("${boxReport}" ${i} before)
  slot_of("${report}" ${i} now)
  if(NOT before STREQUAL now)
    message(FATAL_ERROR "restart: slot ${i} was ${before}, is ${now}")
  endif()
endforeach()
string(JSON restartInventory GET "${report}" Inventory)
string(JSON same EQUAL "${boxInventory}" "${restartInventory}")
if(NOT same)
  message(FATAL_ERROR "restart: the inventory changed:\n${boxInventory}\n${restartInventory}")
endif()
string(JSON stageNow GET "${report}" Records ArcadeProgressSaveKey)
string(JSON sameStage EQUAL "${stage}" "${stageNow}")
if(NOT sameStage)
  message(FATAL_ERROR "restart: the arcade position changed: ${stage} -> ${stageNow}")
endif()
string(JSON battlesNow GET "${report}" Records UserData StatsData Data TotalBattles)
if(NOT battlesNow EQUAL 1)
  message(FATAL_ERROR "restart: the battles played changed (${battlesNow})")
endif()
message(STATUS "journey: soft ${soft1} after the battle; slot 1 ${won} -> ${after}")
