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
local function Image(name) return kResources .. "Images/" .. name .. ".png" end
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
-- depths, one camera and one viewport over the whole window.
local function NewLevel(class, name, depths)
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
    local camera = Camera(kFieldOfView)
    camera:SetName("camera0")
    camera:SetPosition(0, 0)
    camera:SetZOrder(kCameraDistance)
    layers[1]:AddGameObject(camera)
    local viewport = Viewport(0, 0, 800, 600)
    viewport:SetName("main")
    viewport:SetCamera(camera)
    level:AddViewport(viewport)
    return level, layers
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

-- A full-screen black sheet over the screen, `opacity` opaque.
local function Fade(layer, opacity)
    local fade = Place(layer, Sprite(Animation("fade", 2, 1, 2)), "fade", 0, 0)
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
    -- The credits scroll up from below the screen until they have passed its top.
    Picture(ui, "thanks", "thanks", 60, -740)
    LitButton(ui, "backToMain", -270, -240)
    Click(ui, "click1")
    Click(ui, "click4")
    Music(ui)
    Cursor(ui, 4)
    return level
end

---------------------------------------------------------------------------------------
-- The play levels: background, the stage layer the game's music joins (layer 1), and
-- the heads-up display with the hunger bar, the volume icons and the pause dialog in its
-- closed places.

local function CreatePlayLevel(class, name, background)
    local level, layers = NewLevel(class, name, { 0, 1, 2 })
    Picture(layers[1], "background", background, 0, 0)
    local hud = layers[3]
    Picture(hud, "hungerbar", "hungerbar", -250, 260)
    Picture(hud, "innerbar", "innerbar", -250, 260)
    -- The dialog, out of view until Escape brings it to (20, -1).
    Picture(hud, "yesno", "yesno", -1, 660)
    LitButton(hud, "yes", -153, -680)
    LitButton(hud, "no", 74, -675)
    Picture(hud, "barslider", "barslider", -10, 489)
    Place(hud, VolSlider(Animation("barhandle", 1, 1, 1)), "barhandle", -10, 489)
    -- After the dialog, so the icon it brings beside the slider is drawn over the panel.
    VolumeIcons(hud, 170, 600)
    local over = Place(hud, Sprite(Animation("gameover", 5, 5, 25, 0.08)), "gameover", 0, -64)
    over:SetLoop(false)
    over:Stop()
    over:SetVisible(false)
    Fade(hud, 0)
    Cursor(hud, 0)
    return level
end

local kPlayLevels = {
    [0] = function() return CreatePlayLevel(GameLevelClass, "Level0", "stage0_bg") end,
    [1] = function() return CreatePlayLevel(GameLevelClass_S1, "Level1", "stage1_bg") end,
    [2] = function() return CreatePlayLevel(GameLevelClass_S2, "Level2", "stage2_bg") end,
    [5] = function() return CreatePlayLevel(GameLevelClass_T, "Tutorial", "tutorial_bg") end,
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
