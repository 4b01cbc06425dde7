-- The game's levels. The game asks this script how many levels there are
-- (GetLevelsCount), to build one (CreateLevel), for the index of a level's name
-- (GetLevelIndexFromName) and calls Reset after every reload of the script.
--
--   0 the meadow stage      1 the waterfall stage    2 the summit stage
--   3 "Menu"                4 "About"                5 the tutorial
--   6 the logo (the level the game starts on)
--
-- The screen classes give the cursor and the buttons their click rectangles when their
-- level starts. World units are screen pixels: the camera shows 800 x 600 units with (0, 0) in the
-- middle of the screen and y upwards; a sprite stands on its centre. The buttons' places
-- are the ones the content generator draws their dark labels at on the backgrounds.

local kLevelsCount = 7
local kIndexByName = { Menu = 3, About = 4 }

-- Where the pictures and sounds are: the Resources folder beside the program.
local kResources = string.gsub(GUI.GetSkinsPath(), "Skins$", "")
-- Sprite pictures and skies lie where a loaded game looks for them again: a saved
-- animation keeps only its picture's file name, and a saved viewport its background's
-- file name and the level's name.
local function Image(name) return kResources .. "Animations/" .. name .. ".png" end
local function Sky(levelName, name) return kResources .. "Viewports Backgrounds/" .. levelName .. "/" .. name .. ".png" end
local function SoundFile(name) return kResources .. "Sounds/" .. name .. ".wav" end

-- The camera's distance that shows 600 units from top to bottom with its 45 degree view.
local kFieldOfView = 45
local kCameraDistance = 300 / math.tan(math.rad(kFieldOfView / 2))

---------------------------------------------------------------------------------------
-- Building blocks

-- The level being built keeps the animations this script makes for it, through an object
-- of its first layer; nothing else would hold them.
local gAssets = nil
local gAssetCount = 0

local function Keep(object)
    gAssetCount = gAssetCount + 1
    gAssets:AddManagedObject(object, "asset" .. gAssetCount)
    return object
end

-- One animation of `frames` frames cut from the picture's columns and rows.
local function Animation(name, columns, rows, frames, delay)
    local delays = {}
    for i = 1, frames do delays[i] = delay or 0.1 end
    return Keep(SpriteAnimation(Image(name), columns, rows, unpack(delays)))
end

-- A new level of `class` (a level class table) named `name`, with layers at the given
-- depths, one camera (made by `cameraClass`, Camera when none is given) and one viewport
-- over the whole window.
local function NewLevel(class, name, depths, cameraClass)
    local level = class:new()
    level:SetName(name)
    level:SetClearColor({ R = 0, G = 0, B = 0, A = 1 })
    level:SetClearBackBuffer(true)
    local layers = {}
    for i, depth in ipairs(depths) do
        local layer = Layer(depth)
        layer:SetCollisionProperties({ X = -1200, Y = -1200 }, 2400, 2400)
        level:AddLayer(layer)
        layers[i] = layer
    end
    gAssets = GameObject()
    gAssets:SetName("assets")
    layers[1]:AddGameObject(gAssets)
    local camera = (cameraClass or Camera)(kFieldOfView)
    camera:SetName("camera0")
    camera:SetPosition(0, 0)
    camera:SetZOrder(kCameraDistance)
    layers[1]:AddGameObject(camera)
    local viewport = Viewport(0, 0, 800, 600)
    viewport:SetName("main")
    viewport:SetCamera(camera)
    level:AddViewport(viewport)
    return level, layers, camera, viewport
end

-- Places `object` in `layer` at (x, y) and in front of what the layer already holds.
local function Place(layer, object, name, x, y)
    object:SetName(name)
    object:SetPosition(x, y)
    object:SetZOrder(layer:GetGameObjectsCount() * 0.01)
    layer:AddGameObject(object)
    return object
end

local function Picture(layer, name, image, x, y)
    return Place(layer, Sprite(Animation(image, 1, 1, 1)), name, x, y)
end

-- A button's lit look, shown only while it is highlighted.
local function LitButton(layer, name, x, y)
    local button = Picture(layer, name, name, x, y)
    button:SetVisible(false)
    return button
end

local function Click(layer, name)
    return Place(layer, Sound(SoundFile(name), 0, 10, false, 0, true), name, 0, 0)
end

local function Music(layer)
    local music = Place(layer, Sound(SoundFile("QUENTARI2DRONE"), 0, 10, true, 0, false), "music", 0, 0)
    music:Play(true)
    return music
end

-- The game's cursor, on top of everything in `layer`; `frame` is its first frame.
local function Cursor(layer, frame)
    local cursor = Place(layer, cursorClass(Animation("cursor", 5, 1, 5)), "cursor", 0, 0)
    cursor:Stop()
    cursor:SetCurrentFrameIndex(frame)
    cursor:SetZOrder(5)
    return cursor
end

-- The mute and unmute icons at x `x`, "vol_1" (sound on) at `shownY`.
local function VolumeIcons(layer, x, shownY)
    Picture(layer, "vol_1", "vol_1", x, shownY)
    Picture(layer, "vol_0", "vol_0", x, 600)
end

-- A full-screen black sheet over the screen, `opacity` opaque; `ending`, when given, is a
-- picture the sheet shows as its second animation.
local function Fade(layer, opacity, ending)
    local fade
    if ending then
        fade = Place(layer, Sprite(Animation("fade", 2, 1, 2), Animation(ending, 1, 1, 1)), "fade", 0, 0)
    else
        fade = Place(layer, Sprite(Animation("fade", 2, 1, 2)), "fade", 0, 0)
    end
    fade:Stop()
    fade:SetOpacity(opacity)
    fade:SetZOrder(4)
    return fade
end

---------------------------------------------------------------------------------------
-- The screens outside play

-- The studio's card fades in over the engine's, holds, and fades out to show it; the game
-- counts the frames and goes on to the menu.
local function CreateLogo()
    local level, layers = NewLevel(Level, "Logo", { 0, 1 })
    local engine = Picture(layers[1], "kvlogo", "kvlogo", 0, 0)
    engine:SetOpacity(0)
    local studio = Picture(layers[2], "studiologo", "studiologo", 0, 0)
    studio:SetOpacity(0)
    return level
end

local function CreateMenu()
    local level, layers = NewLevel(MenuClass, "Menu", { 0, 1 })
    Picture(layers[1], "background", "menu_bg", 0, 0)
    local ui = layers[2]
    LitButton(ui, "play", 0, 40)
    LitButton(ui, "credit", 0, -50)
    LitButton(ui, "exit", 0, -140)
    VolumeIcons(ui, 360, -256)
    for _, name in ipairs({ "click1", "click2", "click3" }) do Click(ui, name) end
    Music(ui)
    -- The tutorial's loading screen, faded in when "play" is chosen.
    local loading = Picture(ui, "loading", "loading", 0, 0)
    loading:SetVisible(false)
    loading:SetOpacity(0)
    loading:SetZOrder(3)
    -- The menu comes out of black; the same sheet fades to black for the about screen.
    Fade(ui, 1)
    Cursor(ui, 4)
    return level
end

local function CreateAbout()
    local level, layers = NewLevel(CommonLevelsClass, "About", { 0, 1 })
    Picture(layers[1], "background", "about_bg", 0, 0)
    local ui = layers[2]
    -- The credits scroll up from below the screen until they have passed its top, and
    -- their script brings them round again.
    local thanks = Picture(ui, "thanks", "thanks", 60, -840)
    thanks:SetScript("AboutCredits.lua")
    thanks:RunScript()
    LitButton(ui, "backToMain", -270, -240)
    Click(ui, "click1")
    Click(ui, "click4")
    Music(ui)
    Cursor(ui, 4)
    return level
end

---------------------------------------------------------------------------------------
-- The play levels: the scenery (layer 0), the stage layer the game's music and the
-- effects copied during play join (layer 1), and the heads-up display (layer 2) with the
-- hunger bar, the volume icons and the pause dialog in its closed places.

-- Heads-up sprites are drawn in screen space over the stage, so they stay put while the
-- stage's camera follows the hunter; their places are screen units around the middle, as
-- the game's dialog and the cursor's clicks count them.
local function Hud(object)
    object:SetHUDObject(true)
    return object
end

local function HudPicture(layer, name, image, x, y)
    return Hud(Picture(layer, name, image, x, y))
end

local function HudLitButton(layer, name, x, y)
    return Hud(LitButton(layer, name, x, y))
end

local function BuildHud(hud, ending)
    HudPicture(hud, "hungerbar", "hungerbar", -277, 260)
    HudPicture(hud, "innerbar", "innerbar", -250, 260)
    -- The dialog, out of view until Escape brings it to (20, -1).
    HudPicture(hud, "yesno", "yesno", -1, 660)
    HudLitButton(hud, "yes", -153, -680)
    HudLitButton(hud, "no", 74, -675)
    HudPicture(hud, "barslider", "barslider", -10, 489)
    Hud(Place(hud, VolSlider(Animation("barhandle", 1, 1, 1)), "barhandle", -10, 489))
    -- After the dialog, so the icon it brings beside the slider is drawn over the panel.
    HudPicture(hud, "vol_1", "vol_1", 170, 600)
    HudPicture(hud, "vol_0", "vol_0", 170, 600)
    local over = Hud(Place(hud, Sprite(Animation("gameover", 5, 5, 25, 0.08)), "gameover", 0, -64))
    over:SetLoop(false)
    over:Stop()
    over:SetVisible(false)
    -- Starving fades the screen to black first: the picture plays on that sheet (4), under
    -- the cursor (5), which the game hides by then.
    over:SetZOrder(4.5)
    -- The picture the won stage fades to before the next one is built.
    local loading = HudPicture(hud, "loading", "loading", 0, 0)
    loading:SetVisible(false)
    loading:SetOpacity(0)
    loading:SetZOrder(3)
    Hud(Fade(hud, 0, ending))
    Hud(Cursor(hud, 0))
end

---------------------------------------------------------------------------------------
-- The first stage: the meadow with the bull and the falling trees. The hunter wakes at
-- the camp on the hill, finds the spear on the mound, hunts birds and bunnies, gains the
-- high jump from the golden bunny of the burrows, climbs the ledge, lures the bull into
-- the ledge's wall and eats it, and with the bull's charge fells the great tree across
-- the chasm to reach the shrine's gate.
--
-- The ground lines (the content generator draws the terrain from the same table,
-- tools/content/StageLayout.h). User ids: 0 ground, 1 slide, 2 wall (the spear bounces,
-- the bull dies), 3 deadly, 10 the goal.
local kStage0Lines = {
    { -1100, -144, -640, -144, 0 }, { -640, -144, -240, -300, 0 }, { -240, -300, -60, -300, 0 },
    { -60, -300, 40, -268, 0 },     { 40, -268, 220, -268, 0 },    { 220, -268, 320, -300, 0 },
    { 320, -300, 1200, -300, 0 },
    { 1200, -300, 1200, -160, 2 },  { 1200, -160, 1460, -160, 0 }, { 1460, -160, 1460, -285, 2 },
    { 1460, -285, 2880, -285, 0 },  { 2880, -285, 2920, -275, 0 }, { 2920, -275, 2950, -258, 0 },
    { 2950, -258, 2975, -238, 0 },  { 2975, -238, 2995, -224, 0 }, { 2995, -224, 3015, -218, 0 },
    { 3015, -218, 3140, -218, 0 },  { 3140, -218, 3170, -226, 0 }, { 3170, -226, 3200, -244, 0 },
    { 3200, -244, 3225, -266, 0 },  { 3225, -266, 3250, -285, 0 }, { 3250, -285, 3740, -285, 0 },
    { 3740, -285, 3760, -480, 1 },  { 3760, -480, 4000, -480, 3 }, { 4000, -480, 4020, -285, 1 },
    { 4020, -285, 5200, -285, 0 },  { 4760, -285, 4760, -120, 10 },
    { -1090, -144, -1090, 400, 2 }, { 5090, -285, 5090, 400, 2 },
}
-- The terrain pictures: eight tiles of 800 x 320 from world x -1100, world y -410 up.
local kTerrainTiles, kTileWidth, kTileHeight, kTerrainLeft, kTerrainBottom = 8, 800, 320, -1100, -410

-- The stage layer's collision grid covers the whole stage.
local kStageOrigin, kStageWidth, kStageHeight = { X = -1200, Y = -800 }, 6400, 1600

-- The hunter's animations in the order its class numbers them: 0 stand, 1 walk (and the
-- charge), 2 looking about, 3 squat, 4 eat, 5 attack, 6 pick up, 7 jump, 8 die, 9 sleep
-- and wake, 10 fear, 11 transformation, 12 cheering, 13 slide. Frames and seconds each.
local kHunterAnimations = {
    { "hero_stand", 4, 0.2 },  { "hero_walk", 8, 0.08 },  { "hero_look", 4, 0.25 }, { "hero_squat", 2, 0.3 },
    { "hero_eat", 6, 0.12 },   { "hero_attack", 6, 0.1 }, { "hero_pick", 6, 0.08 },  { "hero_jump", 14, 0.05 },
    { "hero_die", 12, 0.09 },  { "hero_sleep", 22, 0.09 }, { "hero_fear", 8, 0.08 }, { "hero_morph", 9, 0.1 },
    { "hero_cheer", 6, 0.12 }, { "hero_slide", 2, 0.15 },
}
-- The bull's: 0 idle, 1 walking and running, 2 dead, 3 dying, 4 raging and charging.
local kBullAnimations = {
    { "bull_idle", 6, 0.15 }, { "bull_run", 6, 0.08 }, { "bull_dead", 17, 0.08 }, { "bull_dying", 10, 0.1 },
    { "bull_rage", 14, 0.08 },
}
-- The bird's: 0 flying, 1 turning back, 2 struck, falling and lying as meat.
local kBirdAnimations = { { "bird_fly", 6, 0.07 }, { "bird_turn", 4, 0.1 }, { "bird_fall", 3, 0.12 } }
-- The meadow bunny's: 0 standing, 1 hopping, 2 dying, 3 dead.
local kBunnyAnimations = {
    { "bunny_stand", 4, 0.2 }, { "bunny_hop", 6, 0.08 }, { "bunny_dying", 5, 0.1 }, { "bunny_dead", 1, 1 },
}
-- The golden bunny's: 0 peeking, 1 dying, 2 dead.
local kGoldenBunnyAnimations = { { "gbunny_peek", 4, 0.2 }, { "gbunny_dying", 5, 0.1 }, { "gbunny_dead", 1, 1 } }

-- A class of the game by its script name; one the program does not offer stands as a
-- plain sprite (or camera), so that the stage is still built and walked through.
local function GameClass(name, fallback)
    return getfenv(1)[name] or fallback
end

-- The animations of a table above, one strip each, and their frame counts.
local function Animations(list)
    local animations, counts = {}, {}
    for i, entry in ipairs(list) do
        animations[i] = Animation(entry[1], entry[2], 1, entry[2], entry[3])
        counts[i] = entry[2]
    end
    return animations, counts
end

-- One collision outline standing for every frame of every animation a sprite may show (a
-- sprite showing a frame its actor lacks collides with nothing): a box (left, right,
-- top, bottom around the sprite's centre), or the segments and circles given (a circle's
-- `id` is its user id, 0 when none is given). The game keeps the actor and frees it with
-- the level.
local function Outline(counts, box, shapes)
    local frame = CollisionFrame()
    frame:SetBoundingRectangle(KelRect(box.top, box.left, box.right, box.bottom))
    if shapes == nil then
        local l, r, t, b = box.left, box.right, box.top, box.bottom
        frame:AddCollisionData({ X = l, Y = t }, { X = r, Y = t }, 0, true)
        frame:AddCollisionData({ X = r, Y = t }, { X = r, Y = b }, 0, true)
        frame:AddCollisionData({ X = r, Y = b }, { X = l, Y = b }, 0, true)
        frame:AddCollisionData({ X = l, Y = b }, { X = l, Y = t }, 0, true)
    else
        for _, shape in ipairs(shapes) do
            if shape.radius then
                frame:AddCollisionData({ X = shape.x, Y = shape.y }, shape.radius, shape.id or 0, true)
            else
                frame:AddCollisionData({ X = shape[1], Y = shape[2] }, { X = shape[3], Y = shape[4] }, 0, true)
            end
        end
    end
    local actor = CollisionActor()
    for _, count in ipairs(counts) do
        local animation = CollisionAnimation()
        for _ = 1, count do animation:AddCollisionFrame(frame) end
        actor:AddCollisionAnimation(animation)
    end
    Game.Get():AddCollisionAssets(actor)
    return actor
end

-- How far a body's corner may lie behind a line and still rest on it. A body sliding down
-- a slope touches it with one corner, which the contact leaves a hair behind the line each
-- frame; without this allowance the next frame finds no contact and the body sinks through.
local kRestingThickness = 4

-- Gives a placed object its outline in its layer's collision layer, tested shape by shape
-- (the game's classes ask for the precise results), and, with `body`, a rigid body of
-- mass 1 that contacts do not turn (its classes set its rotation) and rests on slopes.
-- Without a body it is tested also while it stands still: a tree learns of what runs into it.
local function Collide(layer, object, actor, body)
    local collision = DynamicObject()
    collision:SetCollisionActor(actor, 0, 0)
    collision:SetCollisionType(true)
    collision:SetCanCollid(0, true)
    if body then collision:SetCollisionThickness(kRestingThickness) end
    if not body then collision:SetUpdateOnIdle(true) end
    object:AddCollision(collision, layer:GetCollisionId())
    if body then object:AddPhysicalProperties(MassProperties(1, 0, CreatePoint(0, 0)), 0) end
    return object
end

-- A particle system of `count` soft dots at (x, y) as `look` describes them: sprayed
-- between the angles `from` and `to` (degrees, counter-clockwise from +x) at `speed` units
-- a second, living `life` seconds, from colour `start` to `finish`, from scale `scale[1]`
-- to `scale[2]`, `rate` a second, drifting up by `rise`.
local function Effect(layer, name, x, y, count, look)
    local texture = kResources .. "ParticleSystems/Particle.png"
    local system = Place(layer, ParticleSystem(texture, count, 64, CreateVector(0, look.rise)), name, x, y)
    system:SetEmitter(PointEmitter(CreatePoint(0, 0), look.from, look.to))
    system:SetParticleLifeTime(look.life[1], look.life[2])
    system:SetParticleSpeed(look.speed[1], look.speed[2])
    local start = CreateColor(look.start.R, look.start.G, look.start.B, look.start.A)
    local finish = CreateColor(look.finish.R, look.finish.G, look.finish.B, look.finish.A)
    system:SetParticleStartingColor(start, start)
    system:SetParticleEndingColor(finish, finish)
    system:SetParticleStartingScale(CreateVector(look.scale[1], look.scale[1]), CreateVector(look.scale[1], look.scale[1]))
    system:SetParticleEndingScale(CreateVector(look.scale[2], look.scale[2]), CreateVector(look.scale[2], look.scale[2]))
    system:SetEmissionRate(look.rate, look.rate)
    return system
end

local kFire = {
    from = 70, to = 110, life = { 0.5, 1.1 }, speed = { 20, 60 }, rise = 30, rate = 40, scale = { 1.6, 0.4 },
    start = { R = 1, G = 0.7, B = 0.2, A = 1 }, finish = { R = 0.8, G = 0.15, B = 0.05, A = 0 },
}
local kSparks = {
    from = 0, to = 360, life = { 0.4, 0.4 }, speed = { 60, 140 }, rise = -80, rate = 80, scale = { 0.6, 0.2 },
    start = { R = 1, G = 0.95, B = 0.7, A = 1 }, finish = { R = 0.9, G = 0.6, B = 0.2, A = 0 },
}
local kDust = {
    from = 100, to = 170, life = { 0.3, 0.6 }, speed = { 20, 50 }, rise = 10, rate = 30, scale = { 1.0, 2.2 },
    start = { R = 0.6, G = 0.55, B = 0.5, A = 0.8 }, finish = { R = 0.5, G = 0.45, B = 0.4, A = 0 },
}
local kTorch = {
    from = 60, to = 120, life = { 0.8, 1.6 }, speed = { 40, 120 }, rise = 20, rate = 60, scale = { 1.2, 0.3 },
    start = { R = 1, G = 0.9, B = 0.5, A = 1 }, finish = { R = 1, G = 0.5, B = 0.8, A = 0 },
}

-- A sound of the stage, not positional; `loop` for the ones that keep playing.
local function StageSound(layer, name, file, loop)
    return Place(layer, Sound(SoundFile(file), 0, 10, loop == true, 0, true), name, 0, 0)
end

-- The sounds of a table as kStageSounds: name, file and whether it loops.
local function StageSounds(layer, list)
    for _, sound in ipairs(list) do StageSound(layer, sound[1], sound[2], sound[3]) end
end

local kStageSounds = {
    { "die", "hero_die" },          { "eat", "hero_eat" },            { "jump", "hero_jump" },
    { "throw", "hero_throw" },      { "snore", "hero_snore", true },  { "morp", "hero_morph" },
    { "spearLanding", "spear_landing" }, { "birdFly", "bird_fly", true }, { "birdDie", "bird_die" },
    { "bullDistrubed", "bull_disturbed" }, { "bullRoar", "bull_roar" }, { "bullCrash", "bull_crash" },
    { "stompFast", "stomp_fast" },  { "stompWalk", "stomp_walk" },    { "treeFall", "tree_fall" },
    { "treeCrash", "tree_crash" },  { "bigTreeFalling", "bigtree_falling" },
}

-- Scenery: the terrain drawn from the ground lines, pines behind it, bushes and rocks on
-- it, the camp's logs and the shrine's gate.
local function Stage0Scenery(layer)
    for _, x in ipairs({ -1040, -560, -180, 520, 900, 1620, 2420, 2760, 3420, 4300, 4620, 5000 }) do
        Picture(layer, "pine", "pine", x, -140)
    end
    for i = 0, kTerrainTiles - 1 do
        Picture(layer, "ground" .. i, "stage0_ground_" .. i, kTerrainLeft + kTileWidth * (i + 0.5),
            kTerrainBottom + kTileHeight / 2)
    end
    for _, place in ipairs({ { -1010, -124 }, { -420, -230 }, { 600, -280 }, { 1320, -140 }, { 2240, -265 },
        { 3300, -265 }, { 4220, -265 }, { 4980, -265 } }) do
        Picture(layer, "bush", "bush", place[1], place[2])
    end
    for _, place in ipairs({ { -320, -282 }, { 1700, -267 }, { 3620, -267 }, { 4560, -267 } }) do
        Picture(layer, "rock", "rock", place[1], place[2])
    end
    Picture(layer, "campfire", "campfire", -960, -128)
    Picture(layer, "shrine", "shrine", 4760, -185)
end

-- One frame strip cut into `frames` frames of `delay` seconds.
local function Strip(image, frames, delay)
    return Animation(image, frames, 1, frames, delay or 0.1)
end

-- A sprite starts stopped; the creatures' classes change their animations and count on
-- them running.
local function Playing(sprite)
    sprite:Play(true)
    return sprite
end

-- The hunter of class `className` with the animations of `list` (a table as
-- kHunterAnimations), asleep at (x, y), with the emotion above its head (it follows the
-- hunter sideways; the hunter sets its height).
local function Hunter(stage, className, list, x, y)
    local animations, counts = Animations(list)
    local character = Place(stage, GameClass(className, Sprite)(unpack(animations)), "character", x, y)
    -- Its outline: a box whose bottom is a disc, so that it rolls over the ground's corners.
    -- The box's sides stand a unit inside the disc's rim, which alone meets a wall: a side
    -- pressed flush against a wall ended where the ground on the wall's top begins, and
    -- that ground's end held the hunter up beside the wall for as long as it pushed.
    Collide(stage, character, Outline(counts, { left = -12, right = 12, top = 24, bottom = -28 },
        { { -11, 24, 11, 24 }, { 11, 24, 11, -16 }, { -11, -16, -11, 24 }, { x = 0, y = -16, radius = 12 } }), true)
    local emotion = Place(stage, Sprite(Strip("emotion_sleep", 4, 0.3), Strip("emotion_fear", 4, 0.1)), "emotion", x, y + 32)
    emotion:SetVisible(false)
    character:Mount(emotion)
    return character
end

-- The dust the hunter raises sliding, kept out of sight until it slides.
local function SlideTrail(stage)
    local slide = Effect(stage, "slidePS", 0, -2000, 30, kDust)
    slide:SetVisible(false)
    return slide
end

-- The spear of class `className` lying stuck at (x, y), turned as a respawned spear is;
-- the burst of its touch rides at its tip, and an arrow shows where it lies.
local function LyingSpear(stage, className, x, y)
    local spear = Place(stage, GameClass(className, Sprite)(Strip("spear", 1)), "spear", x, y)
    spear:SetRotationAngle(230)
    Collide(stage, spear, Outline({ 1 }, { left = -48, right = 48, top = 48, bottom = -48 },
        { { 0, -44, 0, 46 }, { x = 0, y = 40, radius = 4 } }), true)
    local tip = math.rad(230 + 90)
    local touch = Effect(stage, "spearTouch", x + 44 * math.cos(tip), y + 44 * math.sin(tip), 16, kSparks)
    touch:SetVisible(false)
    spear:Mount(touch)
    Playing(Place(stage, Sprite(Strip("spear_marker", 6, 0.08)), "spearArrow", x, y + 40))
    return spear
end

-- The hunter's part of the heads-up display: the power badge beside the hunger bar
-- (frame = power level), the charge gauge the hunter stretches while it gathers a charge,
-- and the hints at the screen's edges towards a spear out of view. `powerImage` and
-- `powerLevels` name a badge strip other than the four levels of "power".
local function HunterHud(hud, powerImage, powerLevels)
    local power = Hud(Place(hud, Sprite(Strip(powerImage or "power", powerLevels or 4)), "power", -118, 260))
    power:Stop()
    power:SetCurrentFrameIndex(0)
    -- Shown only while a charge gathers: its script hides it at its resting length.
    local charger = Hud(Place(hud, Sprite(Strip("charger", 1)), "charger", -307, -200))
    charger:SetScale(0.3, 1)
    charger:SetVisible(false)
    charger:SetScript("ChargeGauge.lua")
    charger:RunScript()
    -- High on the screen's edges, under the hunger bar: the ground they point along holds
    -- the spear, the creatures and the gauge.
    for _, hint in ipairs({ { "leftHint", "hint_left", -350 }, { "leftArrow", "arrow_left", -386 },
        { "rightHint", "hint_right", 350 }, { "rightArrow", "arrow_right", 386 } }) do
        HudPicture(hud, hint[1], hint[2], hint[3], 196):SetVisible(false)
    end
end

-- Terrain tiles `prefix`0.. of `width` x `height` from world (left, bottom), in `layer`.
local function Terrain(layer, prefix, count, width, height, left, bottom)
    for i = 0, count - 1 do
        Picture(layer, "ground" .. i, prefix .. i, left + width * (i + 0.5), bottom + height / 2)
    end
end

-- The animations of a bird of kBirdAnimations and its outline, a disc, which every bird
-- of the stage shares.
local function BirdLook()
    local animations, counts = Animations(kBirdAnimations)
    return animations, Outline(counts, { left = -16, right = 16, top = 16, bottom = -16 }, { { x = 0, y = 0, radius = 14 } })
end

-- What every play stage is built on: a level of `class` named `name`, its camera of the
-- game class `cameraClass`, the picture `sky` as its background, and the stage layer's
-- collision grid from `origin`, `width` x `height` (the whole stage). Returns the level
-- and its scenery, stage and heads-up layers.
local function PlayLevel(class, name, cameraClass, sky, origin, width, height)
    local Camera0 = GameClass(cameraClass, Camera)
    local level, layers, _, viewport = NewLevel(class, name, { 0, 1, 2 }, Camera0)
    viewport:SetBackground(Sky(name, sky))
    local scenery, stage, hud = layers[1], layers[2], layers[3]
    stage:SetCollisionProperties(origin, width, height)
    return level, scenery, stage, hud
end

-- A ground line { x1, y1, x2, y2, user id } on collision level `z`, and every line of a table.
local function LineAt(layer, line, z)
    layer:AddCollisionData(CreatePoint(line[1], line[2]), CreatePoint(line[3], line[4]), z, line[5])
end

local function Lines(layer, lines, z)
    for _, line in ipairs(lines) do LineAt(layer, line, z) end
end

-- The goal's lantern, which bursts into light when the hunter wins.
local function Torch(stage, x, y)
    Effect(stage, "torch", x, y, 60, kTorch):SetVisible(false)
end

-- The glow the hunter and the birds copy when they transform or attack, kept far left,
-- where it does not shrink.
local function GlowTemplate(stage)
    Place(stage, GameClass("BirdGlowClass", Sprite)(Strip("glow", 1)), "birdcharge", -3000, 0)
end

-- The hunter's animations as `base` numbers them, with the entries of `changes` (by
-- index) put in or replaced.
local function HunterAnimationsWith(base, changes)
    local list = {}
    for i, entry in ipairs(base) do list[i] = entry end
    for i, entry in pairs(changes) do list[i] = entry end
    return list
end

-- The hunter asleep and the spear it finds, as every play stage has them. `hunter` names:
-- `class` and `animations` of the hunter put at (`x`, `y`); `morpherFrame`, where the stage
-- shows the overlay of its power, the frame "morpher" (26 above the hunter) starts on;
-- `glow`, where the hunter copies the glow when it transforms; `spearClass` and the spear's
-- place (`spearX`, `spearY`).
local function SleepingHunter(stage, hunter)
    Hunter(stage, hunter.class, hunter.animations, hunter.x, hunter.y)
    if hunter.morpherFrame ~= nil then
        local morpher = Place(stage, Sprite(Strip("morpher", 4)), "morpher", hunter.x, hunter.y + 26)
        morpher:Stop()
        -- A new strip stands on frame 0 already.
        if hunter.morpherFrame ~= 0 then morpher:SetCurrentFrameIndex(hunter.morpherFrame) end
    end
    if hunter.glow then GlowTemplate(stage) end
    SlideTrail(stage)
    LyingSpear(stage, hunter.spearClass, hunter.spearX, hunter.spearY)
end

-- The mushrooms of a table { name, x, y }, of the game class `className`; the one named
-- "pink" poisons and looks it.
local function Mushrooms(stage, className, list)
    local Mushroom = GameClass(className, Sprite)
    for _, mushroom in ipairs(list) do
        local image = mushroom[1] == "pink" and "mushroom_pink" or "mushroom"
        Playing(Place(stage, Mushroom(Strip(image, 2, 0.4)), mushroom[1], mushroom[2], mushroom[3]))
    end
end

-- The heads-up display of a play stage: the common one (`ending`, the fade's second look)
-- and the hunter's part (`powerImage`, `powerLevels`: its power badge).
local function StageHud(hud, ending, powerImage, powerLevels)
    BuildHud(hud, ending)
    HunterHud(hud, powerImage, powerLevels)
end

local function CreateStage0()
    local level, scenery, stage, hud = PlayLevel(GameLevelClass, "Level0", "Camera0Class", "stage0_sky", kStageOrigin,
        kStageWidth, kStageHeight)
    Stage0Scenery(scenery)
    Lines(stage, kStage0Lines, 0)

    -- The camp: the fire (its crackle grows as the hunter nears it) and roast food.
    Effect(stage, "fire0", -960, -124, 40, kFire)
    StageSound(stage, "firesound", "campfire", true):Play(true)
    local BBQ = GameClass("BBQClass", Sprite)
    Playing(Place(stage, BBQ(Strip("roast", 4, 0.2)), "bbq0", -700, -124))
    Playing(Place(stage, BBQ(Strip("roast", 4, 0.2)), "bbq1", 3040, -198))

    -- The burrows of the golden bunny: it rises 10 right of a hole, between y -324 and -290,
    -- and the burrows' earth is drawn over it.
    for i, x in ipairs({ 960, 1020, 1080, 1140 }) do
        local hole = Picture(stage, "hole" .. (i - 1), "hole", x, -320)
        hole:SetZOrder(0.9)
    end
    local goldenAnimations, goldenCounts = Animations(kGoldenBunnyAnimations)
    local gbunny = Playing(Place(stage, GameClass("GBunnyClass", Sprite)(unpack(goldenAnimations)), "gbunny", 970, -324))
    gbunny:SetZOrder(0.5)
    Collide(stage, gbunny, Outline(goldenCounts, { left = -12, right = 12, top = 12, bottom = -14 }), true)

    local bunnyAnimations, bunnyCounts = Animations(kBunnyAnimations)
    local bunnyOutline = Outline(bunnyCounts, { left = -14, right = 14, top = 10, bottom = -14 })
    for _, x in ipairs({ -150, 640 }) do
        local bunny = Place(stage, GameClass("BunnyClass", Sprite)(unpack(bunnyAnimations)), "bunny", x, -286)
        Collide(stage, Playing(bunny), bunnyOutline, true)
    end

    local birdAnimations, birdOutline = BirdLook()
    for _, place in ipairs({ { 300, 80 }, { 3400, 140 } }) do
        local bird = Place(stage, GameClass("BirdClass", Sprite)(unpack(birdAnimations)), "bird", place[1], place[2])
        Collide(stage, Playing(bird), birdOutline, true)
    end

    -- The trees: each picture is twice the tree's height with the trunk's foot at its
    -- centre, so they turn about the foot. The bull fells "tree0" and "tree1" towards the
    -- ledge; the charging hunter fells "tree" across the chasm and walks over it. A trunk
    -- is a column of discs, thinner at the foot, so that the felled trunk rises from the
    -- ground as a ramp.
    local trunk = function(height, counts)
        local shapes = {}
        for y = 4, height * 0.95, 14 do shapes[#shapes + 1] = { x = 0, y = y, radius = math.min(12, 4 + y / 5) } end
        return Outline(counts, { left = -100, right = 100, top = height, bottom = 0 }, shapes)
    end
    local BullTree = GameClass("BullTreeClass", Sprite)
    for i, x in ipairs({ 1760, 2080 }) do
        local tree = Place(stage, BullTree(Strip("bulltree", 1)), "tree" .. (i - 1), x, -285)
        Collide(stage, tree, trunk(260, { 1 }), false)
        local smoke = Place(stage, Sprite(Strip("smoke", 8, 0.07)), "smoke" .. (i - 1), x - 200, -262)
        smoke:SetVisible(false)
        smoke:Stop()
    end
    local tree = Place(stage, GameClass("TreeClass", Sprite)(Strip("bigtree", 1)), "tree", 3700, -285)
    Collide(stage, tree, trunk(380, { 1 }), false)
    -- Felled, the tree moves to collision level 1, where the hunter follows it to walk on it.
    tree:GetCollisionObject():SetCanCollid(1, true)
    local smoke = Place(stage, Sprite(Strip("smoke", 8, 0.07)), "smoke", 4020, -262)
    smoke:SetVisible(false)
    smoke:Stop()

    local bullAnimations, bullCounts = Animations(kBullAnimations)
    local bull = Playing(Place(stage, GameClass("BullClass", Sprite)(unpack(bullAnimations)), "bull", 2680, -241))
    Collide(stage, bull, Outline(bullCounts, { left = -52, right = 48, top = 26, bottom = -44 }), true)

    -- The hunter asleep at the camp, with the overlay of its power and the glow it copies
    -- when it transforms; the spear lies stuck in the mound.
    SleepingHunter(stage, { class = "CharacterClass", animations = kHunterAnimations, x = -820, y = -112,
        morpherFrame = 0, glow = true, spearClass = "SpearClass", spearX = 128, spearY = -234 })

    -- The shrine's gate.
    Torch(stage, 4760, -150)
    StageSounds(stage, kStageSounds)

    StageHud(hud)
    return level
end

---------------------------------------------------------------------------------------
-- The tutorial: the hunter wakes on the hill, slides down to the meadow, finds the spear,
-- eats the brown mushrooms (not the pink one, which poisons), jumps the pit, brings down
-- the pineapple from its palm with the spear and eats it, which lets it through to the
-- goal.
--
-- The ground lines (the content generator draws the terrain from the same table,
-- tools/content/LaterStagesLayout.h): the hunter is put back at (-750, -101) on the hill,
-- the spear at (1053, -225) on the meadow; the camera shows x -1020..3068.
local kTutorialLines = {
    { -1100, -129, -300, -129, 0 }, { -300, -129, -270, -256, 1 },  { -270, -256, 1300, -256, 0 },
    { 1300, -256, 1300, -440, 2 },  { 1300, -440, 1380, -440, 3 },  { 1380, -440, 1380, -256, 2 },
    { 1380, -256, 3700, -256, 0 },  { 2900, -256, 2900, -100, 10 },
    { -1090, -129, -1090, 400, 2 }, { 3150, -256, 3150, 400, 2 },
}

-- The tutorial's hunter numbers its animations as the first stage's, but 10 is its slide.
local kTutorialHunterAnimations = HunterAnimationsWith(kHunterAnimations, { [11] = { "hero_slide", 2, 0.15 } })

local kTutorialSounds = {
    { "die", "hero_die" }, { "eat", "hero_eat" }, { "jump", "hero_jump" }, { "throw", "hero_throw" },
    { "snore", "hero_snore", true }, { "spearLanding", "spear_landing" },
}

-- The mushrooms stand on the meadows (the picture's bottom on the ground, 16 below its
-- centre); the one named "pink" poisons.
local kTutorialMushrooms = { { "mushroom", 250, -240 }, { "pink", 620, -240 }, { "mushroom", 1900, -240 } }

-- The signs along the way, each before what it teaches: picture, x and the ground's y
-- there. Every sign picture is 128 high; its post stands 8 deep in the ground.
local kTutorialSigns = {
    { "sign_pause", -905, -129 }, { "sign_wake", -620, -129 }, { "sign_walk", -440, -129 },
    { "sign_eat", 110, -256 },    { "sign_pick", 840, -256 },  { "sign_jump", 1190, -256 },
    { "sign_throw", 1960, -256 },
}
local kSignHalfHeight, kSignPostDepth = 64, 8

local function CreateTutorial()
    local level, scenery, stage, hud = PlayLevel(GameLevelClass_T, "Tutorial", "Camera0Class_T", "tutorial_sky",
        kStageOrigin, kStageWidth, kStageHeight)
    Terrain(scenery, "tutorial_ground_", 6, 800, 420, -1100, -520)
    for _, sign in ipairs(kTutorialSigns) do
        Picture(scenery, sign[1], sign[1], sign[2], sign[3] + kSignHalfHeight - kSignPostDepth)
    end
    Lines(stage, kTutorialLines, 0)
    Picture(scenery, "palm", "palm", 2200, -106)
    Picture(scenery, "shrine", "shrine", 2900, -156)
    Torch(stage, 2900, -120)

    Mushrooms(stage, "Mushroom_T", kTutorialMushrooms)

    -- The pineapple hangs under the palm's crown until the spear brings it down; it lands
    -- with its centre 24 above the ground, in the squatting hunter's reach.
    local pineapple = Playing(Place(stage, GameClass("BBQFruitClass_T", Sprite)(Strip("pineapple", 2, 0.5)), "apple1", 2200, -20))
    Collide(stage, pineapple, Outline({ 2 }, { left = -12, right = 12, top = 24, bottom = -24 }), true)

    SleepingHunter(stage, { class = "CharacterClass_T", animations = kTutorialHunterAnimations, x = -750, y = -101,
        spearClass = "SpearClass_T", spearX = 1053, spearY = -225 })
    StageSounds(stage, kTutorialSounds)

    StageHud(hud)
    return level
end

---------------------------------------------------------------------------------------
-- The waterfall stage: the hunter wakes on the ledge at the top left, slides down the
-- cliff to the meadow, breaks the rock with a charge, knocks the monkeys off their tree
-- and eats one for the climbing power, climbs the vines to the terrace and the high
-- ledge, crosses above the pool under the waterfall and reaches the goal on the far
-- meadow.
--
-- The ground lines (the content generator draws the terrain from the same tables,
-- tools/content/LaterStagesLayout.h); the raised ones lie on collision level 1, which the
-- hunter leaves while it climbs. User ids: 0 ground, 1 slide, 2 wall, 4 the monkeys' tree
-- (a wall that stops a charge; a knocked monkey falls between its sides to the ground),
-- 10 the goal. The tree stands far enough right of x 400, where the monkeys hide again,
-- for the two seconds of walking a charge needs before its trunk.
local kStage1Lines = {
    { -1100, 400, -780, 400, 0 },   { -780, 400, -740, -304, 1 },  { -740, -304, 1000, -304, 0 },
    { 1000, -304, 1000, -60, 4 },   { 1080, -60, 1080, -304, 4 },  { 1000, -304, 1080, -304, 0 },
    { 1080, -304, 1240, -304, 0 },  { 1240, -304, 1240, -420, 2 }, { 1240, -420, 1560, -420, 0 },
    { 1560, -420, 1560, -304, 2 },  { 1560, -304, 3700, -304, 0 }, { 2900, -304, 2900, -120, 10 },
    { -1090, 400, -1090, 1100, 2 }, { 3150, -304, 3150, 1100, 2 },
}
local kStage1RaisedLines = {
    { 980, 40, 1140, 40, 0 },   { 500, 182, 1230, 182, 0 }, { 900, 317, 980, 317, 0 },
    { 1288, 658, 1640, 658, 0 }, { 1940, -52, 2080, -52, 0 }, { 2240, -52, 2380, -52, 0 }, { 2610, 308, 2800, 308, 0 },
    { 440, 233, 482, 233, 0 },  { 498, 233, 600, 233, 0 },  { 1240, 658, 1272, 658, 0 },
}

-- The stage-1 hunter numbers its animations as the first stage's, but 12 is climbing and
-- 14 going over a vine's top (0..5 up and over, 6..11 down from it).
local kStage1HunterAnimations = HunterAnimationsWith(kHunterAnimations,
    { [13] = { "hero_climb", 4, 0.12 }, [15] = { "hero_climbover", 12, 0.08 } })

-- The monkey's: 0 the throw (it lets go at frame 6, done at 10), 1 knocked (steady at 9),
-- 2 dying (lies at 6), 3 the body.
local kMonkeyAnimations = {
    { "monkey_throw", 11, 0.08 }, { "monkey_knock", 10, 0.08 }, { "monkey_dying", 7, 0.1 }, { "monkey_dead", 1, 1 },
}

-- The six vines: segment class, name prefix, last index and the anchor's place; segments
-- hang 30 apart below it. Climbed to the top, the hunter stands 36 above the anchor, on
-- the raised ledge beside it. The first hangs from the step above the terrace's left end
-- with its lowest segment above the hunter's head: he walks under it to the monkeys' tree
-- and catches it with a jump. The second is climbed from the terrace, on its left side:
-- the high ledge reaches left past its anchor, open where it hangs, so that the hunter
-- stands on the ledge over its top (ending at the anchor, the ledge left him in the air
-- beside it, on the vine's second link).
local kVines = {
    { "Vines", "vine", 15, 490, 225 },     { "Vines_a", "vinea", 15, 1280, 650 },
    { "Vines_b", "vineb", 16, 1620, 650 }, { "Vines_c", "vinec", 6, 2000, -60 },
    { "Vines_d", "vined", 7, 2300, -60 },  { "Vines_e", "vinee", 12, 2600, 300 },
}
local kVineSpacing = 30

-- Sounds: the first stage's files stand for the monkeys', the rock's and the water's.
local kStage1Sounds = {
    { "die", "hero_die" }, { "eat", "hero_eat" }, { "jump", "hero_jump" }, { "throw", "hero_throw" },
    { "snore", "hero_snore", true }, { "morp", "hero_morph" }, { "spearLanding", "spear_landing" },
    { "knock", "monkey_knock" }, { "monkey_attack", "monkey_throw" }, { "monkey_fall", "monkey_fall" },
    { "monkey_die", "monkey_die" }, { "rock", "rock_break" }, { "drowned", "water_splash" },
}

local kStage1Mushrooms = { { "mushroom", -500, -288 }, { "mushroom", 2200, -288 }, { "pink", 1100, 198 } }

-- A template the game copies, kept out of play at (x, y) with a body for the forces and
-- velocities its copies are given.
local function Template(layer, object, name, x, y)
    Place(layer, object, name, x, y)
    object:AddPhysicalProperties(MassProperties(1, 0, CreatePoint(0, 0)), 0)
    return object
end

-- Mossy rocks with ferns on the meadows (x; the pictures are 90 high, sunk 6 into the
-- ground), clear of the things the hunter meets there.
local kStage1Rocks = { -340, 60, 760, 1760, 2480 }
local kStage1MeadowY, kRocksHalfHeight, kRocksSunk = -304, 45, 6

local function CreateStage1()
    local level, scenery, stage, hud = PlayLevel(GameLevelClass_S1, "Level1", "Camera0Class_S1", "stage1_sky",
        { X = -1200, Y = -800 }, 6400, 2400)
    Picture(scenery, "waterfallPicture", "waterfall", 1400, 119)
    Terrain(scenery, "stage1_ground_", 6, 800, 1200, -1100, -520)
    -- Spray over the pool, mostly hidden by the water in front of it.
    Playing(Place(scenery, Sprite(Strip("waterfall_spray", 4, 0.12)), "waterfallSpray", 1400, -290))
    for i, x in ipairs(kStage1Rocks) do
        Picture(scenery, "rocks" .. i, "rocks_ferns", x, kStage1MeadowY + kRocksHalfHeight - kRocksSunk)
    end
    -- The tree's picture holds the monkeys' branch, drawn where the first raised line lies
    -- for a tree standing here (kMonkeyTreeX and kMonkeyTreeY in the same header).
    Picture(scenery, "monkeyTree", "monkey_tree", 1040, -44)
    Picture(scenery, "shrine", "shrine", 2900, -204)
    Lines(stage, kStage1Lines, 0)
    Lines(stage, kStage1RaisedLines, 1)
    Torch(stage, 2900, -170)

    -- The pool kills what falls in; the rock bars the meadow until a charge breaks it.
    local water = Place(stage, GameClass("Water_S1", Sprite)(Strip("water", 1)), "water", 1400, -370)
    Collide(stage, water, Outline({ 1 }, { left = -160, right = 160, top = 40, bottom = -50 }), false)
    local rock = Place(stage, GameClass("Rock_S1", Sprite)(Strip("boulder", 1)), "rock", 200, -234)
    Collide(stage, rock, Outline({ 1 }, { left = -40, right = 40, top = 66, bottom = -70 }), false)

    -- The monkeys hide at y 115 and drop onto their branch; "rfruit" is what they throw,
    -- "debris" and "droplets" the pieces of the bursts.
    local monkeyAnimations, monkeyCounts = Animations(kMonkeyAnimations)
    local monkeyOutline = Outline(monkeyCounts, { left = -16, right = 16, top = 20, bottom = -24 })
    for i, x in ipairs({ 1030, 1100 }) do
        local monkey = Place(stage, GameClass("MonkeyClass", Sprite)(unpack(monkeyAnimations)), "monkey" .. (i - 1), x, 115)
        Collide(stage, Playing(monkey), monkeyOutline, true)
    end
    local fruit = Place(stage, GameClass("MonkeyProjectile", Sprite)(Strip("rfruit_fruit", 4), Strip("rfruit_stone", 4)),
        "rfruit", -1150, 1500)
    Collide(stage, fruit, Outline({ 4, 4 }, { left = -9, right = 9, top = 9, bottom = -9 }, { { x = 0, y = 0, radius = 9 } }), true)
    Template(stage, Sprite(Strip("debris", 3)), "debris", -1150, 1540)
    Template(stage, Sprite(Strip("droplets", 3)), "droplets", -1150, 1560)

    -- The vines, each segment of its family's class.
    for _, vine in ipairs(kVines) do
        local Segment = GameClass(vine[1], Sprite)
        for i = 0, vine[3] do
            local segment = Place(stage, Segment(Strip("vine", 1)), vine[2] .. i, vine[4], vine[5] - kVineSpacing * i)
            Collide(stage, segment, Outline({ 1 }, { left = -6, right = 6, top = 15, bottom = -15 }), true)
        end
    end

    -- The leaning log from the terrace to the shelf, and the post at its top end (the
    -- post's top, 100 above its centre, is the log's end).
    local slope = Place(stage, Sprite(Strip("slope_log", 1)), "static_s0", 855, 250)
    Collide(stage, slope, Outline({ 1 }, { left = -60, right = 60, top = 75, bottom = -75 }, { { -45, -67, 45, 67 } }), false)
    local finish = Place(stage, Sprite(Strip("slope_end", 1)), "static_s0end", 900, 189)
    Collide(stage, finish, Outline({ 1 }, { left = -4, right = 4, top = 100, bottom = -100 }), false)

    Mushrooms(stage, "Mushroom_S1", kStage1Mushrooms)

    SleepingHunter(stage, { class = "CharacterClass_S1", animations = kStage1HunterAnimations, x = -946, y = 428,
        morpherFrame = 0, glow = true, spearClass = "SpearClass_S1", spearX = 510, spearY = -275 })
    StageSounds(stage, kStage1Sounds)
    -- The waterfall's roar, louder as the hunter nears it.
    local roar = StageSound(stage, "waterfall", "waterfall", true)
    roar:SetPosition(1400, 0)
    roar:Play(true)

    StageHud(hud)
    return level
end

---------------------------------------------------------------------------------------
-- The summit stage, the last: the hunter wakes at the camp under the night sky, climbs to
-- the meadow where the spear lies and on to the summit, where the golden bird patrols with
-- its flock of nine circling it and drops its volleys on whoever comes close. Brought
-- down and eaten, it gives the hunter the power to hover: the wall that held the hunter
-- back from the cliff's edge opens, the hunter leaps into the gorge and floats down to the
-- sea of clouds at its foot while the sun rises; the credits roll over the gorge's walls,
-- the hunter sinks through the clouds, and the closing scene plays before the menu.
--
-- The ground lines (the content generator draws the terrain from the same tables,
-- tools/content/Stage2Layout.h). User ids: 0 ground, 2 wall, 9 deadly at every power
-- level, 10 the goal. Collision levels: 0 for everything; the goal on 1, which the hunter
-- leaves when the credits are over; the hunter's barrier on 5, which the golden bird's
-- power closes to it; the spear's barrier on 2, which only the spear and the birds meet.
local kStage2Lines = {
    { -1100, -393, -420, -393, 0 }, { -420, -393, -160, -309, 0 }, { -160, -309, 700, -309, 0 },
    { 700, -309, 900, -250, 0 },    { 900, -250, 1700, -250, 0 },  { 1700, -250, 1700, -1800, 2 },
    { 2400, -1800, 2400, 1100, 2 }, { 1700, -1800, 2400, -1800, 9 },
    { -1090, -393, -1090, 1100, 2 },
}
local kStage2GoalLine = { 1700, -1100, 2400, -1100, 10 }
local kStage2HunterBarrier = { 1620, -250, 1620, 1100, 2 }
local kStage2SpearBarrier = { 1660, -250, 1660, 1100, 2 }

-- The stage-2 hunter numbers its animations as the tutorial's (10 is its slide) and adds
-- 14, the fall it shows hovering at full power: arms spread, as it cheers.
local kStage2HunterAnimations = HunterAnimationsWith(kTutorialHunterAnimations, { [15] = { "hero_cheer", 6, 0.15 } })

-- The golden bird's: 0 flying, 1 turning back, 2 struck and falling, 3 lying as meat (the
-- roast it leaves). Its companions fly, turn and fall as the meadow's birds do.
local kGoldenBirdAnimations = {
    { "gbird_fly", 6, 0.07 }, { "gbird_turn", 4, 0.1 }, { "gbird_fall", 3, 0.12 }, { "roast", 4, 0.2 },
}
-- Where the golden bird starts its patrol (400 to each side) and how far its companions
-- circle it (144 across, 120 up and down).
local kGoldenBirdX, kGoldenBirdY = 1000, 40
local kCompanions = 9

local kStage2Sounds = {
    { "die", "hero_die" }, { "eat", "hero_eat" }, { "jump", "hero_jump" }, { "throw", "hero_throw" },
    { "snore", "hero_snore", true }, { "morp", "hero_morph" }, { "spearLanding", "spear_landing" },
    { "birdFly", "bird_fly", true }, { "birdDie", "bird_die" }, { "allFlapping", "all_flapping" },
    { "shit2", "dropping_splash" },
}

-- The gorge's walls of the ending: two pairs, one above the other, each 600 high, which
-- the credits scroll upwards past the hunter and wrap around the view.
local kCliffWalls = { { "lcliff", "cliff_left", 1550 }, { "rcliff", "cliff_right", 2550 } }

-- A heads-up picture of the closing scene: moved by velocities, hidden until it fades in.
local function ClosingPicture(hud, name, image, frames)
    local picture = Hud(Template(hud, Sprite(Strip(image, frames or 1, 0.15)), name, 0, -2000))
    picture:SetOpacity(0)
    picture:SetZOrder(4.5)
    if frames then Playing(picture) end
    return picture
end

local function CreateStage2()
    local level, scenery, stage, hud = PlayLevel(GameLevelClass_S2, "Level2", "Camera0Class_S2", "stage2_sky",
        { X = -1200, Y = -2000 }, 4800, 3200)
    -- The sun the camera keeps low ahead of the view, behind the mountains, until it rises.
    Picture(scenery, "sun", "sun", 0, -400)
    Picture(scenery, "peak", "stage2_peak", 2750, 450)
    Terrain(scenery, "stage2_ground_", 6, 800, 1600, -1100, -1800)
    Picture(scenery, "campfire", "campfire", -860, -377)
    Lines(stage, kStage2Lines, 0)
    LineAt(stage, kStage2GoalLine, 1)
    LineAt(stage, kStage2HunterBarrier, 5)
    LineAt(stage, kStage2SpearBarrier, 2)
    -- The light that bursts from the clouds where the hunter lands.
    Torch(stage, 2050, -1090)

    -- The golden bird and its flock, spread on the ellipse they circle it on.
    local goldenAnimations, goldenCounts = Animations(kGoldenBirdAnimations)
    local gbird = Place(stage, GameClass("SuperBirdClass", Sprite)(unpack(goldenAnimations)), "gbird", kGoldenBirdX, kGoldenBirdY)
    Collide(stage, Playing(gbird), Outline(goldenCounts, { left = -24, right = 24, top = 20, bottom = -20 },
        { { x = 0, y = 0, radius = 20 } }), true)
    local birdAnimations, birdOutline = BirdLook()
    local Companion = GameClass("BirdBuddyClass", Sprite)
    for i = 0, kCompanions - 1 do
        local a = math.rad(i * 360 / kCompanions)
        local bird = Place(stage, Companion(unpack(birdAnimations)), "bird" .. i,
            kGoldenBirdX + 144 * math.cos(a), kGoldenBirdY + 120 * math.sin(a))
        Collide(stage, Playing(bird), birdOutline, true)
    end
    -- The golden bird's call, louder as the hunter nears where it patrols.
    StageSound(stage, "golden_bird", "golden_bird", true):SetPosition(kGoldenBirdX, 0)

    -- The templates the birds copy: the glow of an attack (kept far left, where it does not
    -- shrink) and the dropping, whose circle (user id 7) splashes.
    GlowTemplate(stage)
    local dropping = Place(stage, GameClass("BirdShitClass", Sprite)(Strip("dropping", 2)), "birdshit", -1150, 1600)
    dropping:Stop()
    Collide(stage, dropping, Outline({ 2 }, { left = -6, right = 6, top = 6, bottom = -6 }, { { x = 0, y = 0, radius = 6, id = 7 } }), true)
    dropping:GetCollisionObject():SetCanCollid(1, true)

    -- The hunter asleep at the camp, wearing the wreath of its power level 3.
    SleepingHunter(stage, { class = "CharacterClass_S2", animations = kStage2HunterAnimations, x = -702, y = -365,
        morpherFrame = 3, spearClass = "SpearClass_S2", spearX = 44, spearY = -275 })

    -- The ending: the gorge's walls, the credit pages (one frame each) waiting below the
    -- view, and the closing scene over the fade's dawn.
    for _, wall in ipairs(kCliffWalls) do
        for i = 0, 1 do
            Template(stage, Sprite(Strip(wall[2], 1)), wall[1] .. i, wall[3], -900 - 600 * i):SetZOrder(2)
        end
    end
    local credit = Template(stage, Sprite(Animation("credits", 5, 2, 10)), "credit", 2050, -2600)
    credit:Stop()
    credit:SetVisible(false)
    credit:SetZOrder(3)
    StageSounds(stage, kStage2Sounds)

    StageHud(hud, "ending_dawn", "power_s2", 5)
    ClosingPicture(hud, "fruit", "ending_fruit")
    ClosingPicture(hud, "dancer", "ending_dancer", 8)
    ClosingPicture(hud, "msg", "ending_message")
    return level
end

local kPlayLevels = {
    [0] = CreateStage0,
    [1] = CreateStage1,
    [2] = CreateStage2,
    [5] = CreateTutorial,
}

---------------------------------------------------------------------------------------
-- What the game calls

function GetLevelsCount()
    return kLevelsCount
end

function CreateLevel(index)
    if index == 6 then return CreateLogo() end
    if index == 3 then return CreateMenu() end
    if index == 4 then return CreateAbout() end
    local build = kPlayLevels[index]
    if build ~= nil then return build() end
    return nil
end

function GetLevelIndexFromName(name)
    return kIndexByName[name] or -1
end

function Reset()
end
