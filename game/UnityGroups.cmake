# Written by scripts/unity_groups.py: batches of this folder's sources that declare
# no name twice at file scope. A source listed in none compiles on its own.
set_target_properties(engine_game PROPERTIES UNITY_BUILD_MODE GROUP)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/CreateApplication.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/AppBindings.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/Camera0Class.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/Camera0ClassScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/Camera0Class_S1Script.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/Camera0Class_S2Script.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/Camera0Class_TScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/ClickBox.cpp
  PROPERTIES UNITY_GROUP engine_game_0)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/app/Camera0Class_S1.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/CommonLevelsClass.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/CommonLevelsClassScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/ContactRules.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/GameLevelClass.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/GameLevelClassScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/GameLevelClass_S1.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/GameLevelClass_S1Script.cpp
  PROPERTIES UNITY_GROUP engine_game_1)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/app/Camera0Class_S2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/GameLevelClass_S2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/GameLevelClass_S2Script.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/GameLevelClass_T.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/GameLevelClass_TScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/MenuClass.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/MenuClassScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/MyGameContactRules.cpp
  PROPERTIES UNITY_GROUP engine_game_2)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/app/Camera0Class_T.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/MyGame.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/MyGameScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/MyLevelFactory.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/ScreenSprites.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/VolSliderScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/cursorClass.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/cursorClassScript.cpp
  PROPERTIES UNITY_GROUP engine_game_3)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/app/MyGameLevelsManagementSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClassScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClass_S1Climbing.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClass_S1Script.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClass_S2Script.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClass_TScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterNeighbours.cpp
  PROPERTIES UNITY_GROUP engine_game_4)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/app/VolSlider.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClassAnimationSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/SpearClassMovingSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/SpearClassScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/SpearClass_S1.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/SpearClass_S1MovingSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/SpearClass_S1Script.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/SpearClass_S2MovingSM.cpp
  PROPERTIES UNITY_GROUP engine_game_5)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClass.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClassGameSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/SpearClass_S2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/SpearClass_S2Script.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/SpearClass_T.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/SpearClass_TMovingSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/SpearClass_TScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BBQClass.cpp
  PROPERTIES UNITY_GROUP engine_game_6)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClassPlatformSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClass_S1.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BBQClassScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BBQFruitClass_T.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BBQFruitClass_TScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BirdBuddyClass.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BirdBuddyClassScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BirdClass.cpp
  PROPERTIES UNITY_GROUP engine_game_7)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClass_S1AnimationSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClass_S2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BirdClassScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BirdGlowClass.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BirdGlowClassScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BirdShitClass.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BirdShitClassScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BullClass.cpp
  PROPERTIES UNITY_GROUP engine_game_8)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClass_S1GameSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClass_T.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BullClassScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BullTreeClass.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BullTreeClassFallingSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BullTreeClassScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BunnyClass.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BunnyClassScript.cpp
  PROPERTIES UNITY_GROUP engine_game_9)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClass_S1PlatformSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/DebrisBurst.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/FallingTree.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/GBunnyClass.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/GBunnyClassScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/MonkeyClass.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/MonkeyClassScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/MonkeyProjectile.cpp
  PROPERTIES UNITY_GROUP engine_game_10)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClass_S2AnimationSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/MonkeyProjectileScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Mushroom_S1.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Mushroom_S1MushSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Mushroom_S1Script.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Mushroom_T.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Mushroom_TMushSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Mushroom_TScript.cpp
  PROPERTIES UNITY_GROUP engine_game_11)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClass_S2GameSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Rock_S1.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Rock_S1Script.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/SuperBirdClass.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/SuperBirdClassScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/TreeClass.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/TreeClassFallingSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/TreeClassScript.cpp
  PROPERTIES UNITY_GROUP engine_game_12)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClass_S2PlatformSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/player/SpearClass.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/VineChain.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Vines.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/VinesScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Vines_a.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Vines_aScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Vines_b.cpp
  PROPERTIES UNITY_GROUP engine_game_13)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClass_TAnimationSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Vines_bScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Vines_c.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Vines_cScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Vines_d.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Vines_dScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Vines_e.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Vines_eScript.cpp
  PROPERTIES UNITY_GROUP engine_game_14)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClass_TGameSM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Water_S1.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/Water_S1Script.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/world/WorldObject.cpp
  PROPERTIES UNITY_GROUP engine_game_15)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/player/CharacterClass_TPlatformSM.cpp
  PROPERTIES UNITY_GROUP engine_game_16)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BBQFruitClass_TPineSM.cpp
  PROPERTIES UNITY_GROUP engine_game_17)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BirdBuddyClassBirdSM.cpp
  PROPERTIES UNITY_GROUP engine_game_18)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BirdClassBirdSM.cpp
  PROPERTIES UNITY_GROUP engine_game_19)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BullClassAggroSM.cpp
  PROPERTIES UNITY_GROUP engine_game_20)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/world/BunnyClassAnimationSM.cpp
  PROPERTIES UNITY_GROUP engine_game_21)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/world/GBunnyClassAnimationSM.cpp
  PROPERTIES UNITY_GROUP engine_game_22)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/world/MonkeyClassAtkSM.cpp
  PROPERTIES UNITY_GROUP engine_game_23)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/world/SuperBirdClassBirdSM.cpp
  PROPERTIES UNITY_GROUP engine_game_24)
