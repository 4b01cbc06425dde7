// The fixed order in which the script API is built in a fresh main state: the bound
// classes (engine classes grouped by namespace, then the game's classes) with the
// global libraries at their places. Each class registers itself under its slot
// (ScriptRegistry.h); RegisterScriptBindings walks the slots in this order.
#pragma once

enum class BindingSlot : int {
    // Core
    Object = 1,
    // Math
    Circle2D, Line2D, LineSegment2D, Ray2D,
    // Collision2D
    KelRect, CollisionFrame, CollisionAnimation, CollisionActor, DynamicObject, CollisionTileMap,
    DynamicCollisionCircle, DynamicCollisionLineSegment, DynamicCollisionHotSpot, StaticCollisionCircle,
    StaticCollisionLineSegment, CollisionEngine,
    // Physics2D
    MassProperties, GravityForce, ConstantForce, DragForce, JointNail, JointHinge, JointSpring, JointSlider,
    JointFixed, JointAngularMotor, Contact, PhysicsEngine,
    // Input
    KeyboardImp, MouseImp,
    // Kelvane
    TileBankEntry, TileBank, KelBroadcast, KelPlayer, KelGroup, KelNet, Layer, Viewport, SpriteAnimation,
    ParticleEmitter, PointEmitter, LineEmitter, CircleEmitter, DiskEmitter, RectangleEmitter,
    FilledRectangleEmitter, JukeBox, Camera, GameObject, Text, Sprite, TileMap, Sound, ParticleSystem, Level,
    // GUI
    HUD, Control, ListItem, Button, ListBox, ComboBox, TextBox, Label, PictureBox, ScrollBar, ProgressBar,
    CheckBox, RadioButton, TextEdit, GroupBox,
    // the global library "GUI"
    GuiLibrary,
    // the game's classes
    CharacterClass, Camera0Class, BunnyClass, SpearClass, BullClass, TreeClass, cursorClass, BullTreeClass,
    BBQClass, BirdClass, Camera0Class_S1, CharacterClass_S1, SpearClass_S1, Vines, SpearClass_T, Camera0Class_T,
    BBQFruitClass_T, GBunnyClass, Rock_S1, Mushroom_T, Vines_a, Vines_b, Vines_c, Vines_d, Vines_e, Water_S1,
    Mushroom_S1, VolSlider, MonkeyClass, MonkeyProjectile, Camera0Class_S2, CharacterClass_S2, SpearClass_S2,
    SuperBirdClass, BirdBuddyClass, BirdShitClass, BirdGlowClass, CharacterClass_T, CommonLevelsClass, MenuClass,
    GameLevelClass, GameLevelClass_S1, GameLevelClass_T, GameLevelClass_S2,
    // room for 100 more values on the main state's stack
    MainStackRoom,
    MyGame,
    // the global libraries "Game", "Time", "HUD" and "Random"
    GameLibrary, TimeLibrary, HudLibrary, RandomLibrary,
    // Classes that came after the fixed order was laid down take the places after it.
    CollisionLayer, NRectangle, Form,
};

static_assert(static_cast<int>(BindingSlot::GroupBox) == 71, "71 engine classes come first");
static_assert(static_cast<int>(BindingSlot::GameLevelClass_S2) == 116, "44 game classes follow the GUI library");
static_assert(static_cast<int>(BindingSlot::CollisionLayer) > static_cast<int>(BindingSlot::RandomLibrary),
              "later classes come after the fixed order");
static_assert(static_cast<int>(BindingSlot::NRectangle) > static_cast<int>(BindingSlot::RandomLibrary),
              "later classes come after the fixed order");
static_assert(static_cast<int>(BindingSlot::Form) > static_cast<int>(BindingSlot::RandomLibrary),
              "later classes come after the fixed order");
