# A battle run of MODE (boss, or arcade from the stage STAGE) from a fresh data folder, twice with
# one seed, played by the given player (PLAYER: bot or idle) to the expected result (EXPECT: WIN
# or LOSE): the terms are accepted, the battle is played to its end and the run comes home to the
# lobby (a won arcade run goes on to the supply point instead). An arcade run that wins its first
# stage plays the next one too, and its result is that one's. Both runs print the same result line and hash; a win is first place, a lost boss duel
# leaves the boss alive (no kill), and the records afterwards count the battle.
if(MODE STREQUAL "boss")
  set(name BOSS_DUEL)
else()
  set(name ARCADE)
endif()
set(stageArgs "")
if(STAGE)
  set(stageArgs --stage ${STAGE})
endif()
foreach(run 1 2)
  set(dir "${WORK_DIR}/run${run}")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  execute_process(COMMAND "${QUORVEL}" --headless --seed ${SEED} --data-dir "${dir}/data" --script "${SCRIPT}"
                          --mode ${MODE} ${stageArgs} --player ${PLAYER} --battle-timeout 400
                          --report "${dir}/report.json"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${run} failed (${rc}):\n${out}\n${err}")
  endif()
  string(REGEX MATCH "quorvel: battle ${name} ([A-Z]+) place ([0-9]+) kills ([0-9]+) duration [0-9.]+ s reward \\[[^]\n]*\\] hash [0-9a-f]+"
         line${run} "${out}")
  if(line${run} STREQUAL "")
    message(FATAL_ERROR "run ${run} printed no ${name} result line:\n${out}\n${err}")
  endif()
  set(result "${CMAKE_MATCH_1}")
  set(place "${CMAKE_MATCH_2}")
  set(kills "${CMAKE_MATCH_3}")
  if(NOT result STREQUAL EXPECT)
    message(FATAL_ERROR "run ${run}: the ${PLAYER} player was to ${EXPECT}: ${line${run}}")
  endif()
  if(EXPECT STREQUAL "WIN" AND NOT place EQUAL 1)
    message(FATAL_ERROR "run ${run}: a win is first place: ${line${run}}")
  endif()
  if(MODE STREQUAL "boss" AND EXPECT STREQUAL "LOSE" AND NOT kills EQUAL 0)
    message(FATAL_ERROR "run ${run}: a lost boss duel with the boss killed: ${line${run}}")
  endif()
  # A won arcade stage leads on to the supply point, not home.
  if(NOT (MODE STREQUAL "arcade" AND EXPECT STREQUAL "WIN") AND NOT out MATCHES "headless run of scene 'Lobby'")
    message(FATAL_ERROR "run ${run} did not come home to the lobby:\n${out}")
  endif()
  file(READ "${dir}/report.json" report)
  string(JSON battles GET "${report}" Records UserData StatsData Data TotalBattles)
  if(battles LESS 1)
    message(FATAL_ERROR "run ${run}: the statistics do not count the battle (${battles})")
  endif()
endforeach()
if(NOT line1 STREQUAL line2)
  message(FATAL_ERROR "the runs differ:\n${line1}\n${line2}")
endif()
message(STATUS "${line1}")
