# Written by scripts/unity_groups.py: batches of this folder's sources that declare
# no name twice at file scope. A source listed in none compiles on its own.
set_target_properties(game_tests PROPERTIES UNITY_BUILD_MODE GROUP)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/BBQClassTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/BBQFruitClass_TTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/BirdBuddyClassTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/BirdClassTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/BirdGlowClassTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/BirdShitClassTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/BullClassTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/BunnyClassTest.cpp
  PROPERTIES UNITY_GROUP game_tests_0)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/Camera0ClassTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Camera0Class_S1Test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CharacterTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ContactRulesTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ControlTextsTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CritterScriptTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CritterSharedTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CritterTestSupport.cpp
  PROPERTIES UNITY_GROUP game_tests_1)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/Camera0Class_S2Test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/EndToEnd/ChildProcess.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/EndToEnd/Screenshot.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/EndToEnd/VirtualDisplay.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/EndToEnd/XdoTool.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/GBunnyClassTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/GameClassRegistrationTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/GameContentTest.cpp
  PROPERTIES UNITY_GROUP game_tests_2)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/Camera0Class_TTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CharacterClass_TTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/EndToEnd/GameEndToEndTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/GameIconTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/GameLevelsScriptTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/GameTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/MonkeyClassTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/MonkeyProjectileTest.cpp
  PROPERTIES UNITY_GROUP game_tests_3)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/CharacterClassTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/GameFlowTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Mushroom_S1Test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/MyGameLoadTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Rock_S1Test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ScreenClassesTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ScreensReadTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Stage1ScriptTest.cpp
  PROPERTIES UNITY_GROUP game_tests_4)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/CharacterClass_S1Test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/HudPixelTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/SpearTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Stage1TestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Stage2LevelSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Stage2TestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/StagePixelSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/StageWorldTestSupport.cpp
  PROPERTIES UNITY_GROUP game_tests_5)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/CharacterClass_S2Test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TreeClassTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TutorialScriptTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TutorialTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/VinesTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/WorldObjectTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/WorldTestSupport.cpp
  PROPERTIES UNITY_GROUP game_tests_6)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/CharacterRecordTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/MyGameScriptTest.cpp
  PROPERTIES UNITY_GROUP game_tests_7)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/Mushroom_TTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/MyGameTest.cpp
  PROPERTIES UNITY_GROUP game_tests_8)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/MyLevelFactoryTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/SpearClass_S1Test.cpp
  PROPERTIES UNITY_GROUP game_tests_9)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/SpearClassTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/SpearClass_TTest.cpp
  PROPERTIES UNITY_GROUP game_tests_10)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/SpearClass_S2Test.cpp
  PROPERTIES UNITY_GROUP game_tests_11)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/SpearHintPixelTest.cpp
  PROPERTIES UNITY_GROUP game_tests_12)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/StageHungerTest.cpp
  PROPERTIES UNITY_GROUP game_tests_13)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/SuperBirdClassTest.cpp
  PROPERTIES UNITY_GROUP game_tests_14)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/TutorialSignsTest.cpp
  PROPERTIES UNITY_GROUP game_tests_15)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/WaterfallSceneryPixelTest.cpp
  PROPERTIES UNITY_GROUP game_tests_16)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/memory/LevelCyclesMemoryTest.cpp
  PROPERTIES UNITY_GROUP game_tests_17)
