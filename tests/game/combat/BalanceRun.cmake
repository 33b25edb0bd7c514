# The balance run: BATTLES battles of MODE (quick, arcade or boss; quick unless given; an arcade
# battle is the stage STAGE, the first unless given) played by the bot in one process, and then
# the first two of them again in a run of their own. The long run prints a line per battle, in
# the arena its mode holds it in, and its summary; the short run's battles are the long run's first
# two, line for line (a battle does not depend on those played before it in the process).
if(NOT MODE)
  set(MODE quick)
endif()
set(stageArgs "")
if(STAGE)
  set(stageArgs --stage ${STAGE})
endif()
if(MODE STREQUAL "quick")
  set(battle "Arena_0[1-4]: battle QUICK_MATCH")
elseif(MODE STREQUAL "arcade")
  set(battle "Arena_0[1-4]: battle ARCADE")
else()
  set(battle "Arena_Boss_0[1-2]: battle BOSS_DUEL")
endif()
set(lineRegex "balance battle [0-9]+ seed [0-9]+ ${battle} (WIN|LOSE|DRAW) [^\n]*")
execute_process(COMMAND "${QUORVEL}" --headless --simulate ${BATTLES} --mode ${MODE} ${stageArgs} --player bot --seed 1
                        --battle-timeout 400 --data-dir "${WORK_DIR}/long"
                OUTPUT_VARIABLE long ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the balance run failed (${rc}):\n${long}\n${err}")
endif()
string(REGEX MATCH "balance ${MODE} ${BATTLES} battles: wins [0-9]+ \\([0-9.]+ %\\), mean duration [0-9.]+ s, mean performance [0-9.]+ hash [0-9a-f]+"
       summary "${long}")
if(summary STREQUAL "")
  message(FATAL_ERROR "no summary of ${BATTLES} battles:\n${long}")
endif()
string(REGEX MATCHALL "${lineRegex}" lines "${long}")
list(LENGTH lines count)
if(NOT count EQUAL BATTLES)
  message(FATAL_ERROR "${count} battle lines for ${BATTLES} battles:\n${long}")
endif()
# The bot wins some of them: a bot that cannot win at all is a broken bot.
string(REGEX MATCH "wins ([0-9]+)" wins "${summary}")
if(CMAKE_MATCH_1 EQUAL 0)
  message(FATAL_ERROR "the bot won none of ${BATTLES} battles:\n${long}")
endif()
execute_process(COMMAND "${QUORVEL}" --headless --simulate 2 --mode ${MODE} ${stageArgs} --player bot --seed 1
                        --battle-timeout 400 --data-dir "${WORK_DIR}/short"
                OUTPUT_VARIABLE short ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the short balance run failed (${rc}):\n${short}\n${err}")
endif()
string(REGEX MATCHALL "${lineRegex}" first "${short}")
list(SUBLIST lines 0 2 expected)
if(NOT first STREQUAL expected)
  message(FATAL_ERROR "the first two battles differ on their own:\n${first}\n${expected}")
endif()
message(STATUS "${summary}")
