// Writes the seed corpus of every fuzz target: small valid inputs made by the engine's
// own writers where it has them, by hand after the file formats where it has none.
//   fuzz_seeds <directory>   writes <directory>/<target>/<seed>
#include "audio/JukeBox.h"
#include "audio/Playlist.h"
#include "collision/CollisionActor.h"
#include "collision/CollisionEngine.h"
#include "collision/CollisionLayer.h"
#include "collision/CollisionResults.h"
#include "collision/DynamicObject.h"
#include "collision/InterpolationLimit.h"
#include "collision/StaticShapes.h"
#include "collision/TileMap.h"
#include "core/ClassRegistry.h"
#include "core/File.h"
#include "core/Object.h"
#include "engine/Group.h"
#include "engine/Sprite.h"
#include "engine/SpriteAnimation.h"
#include "engine/Text.h"
#include "engine/TileBank.h"
#include "engine/TransformationGroup.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/ComboBox.h"
#include "gui/Form.h"
#include "gui/Graphics.h"
#include "gui/GroupBox.h"
#include "gui/GuiImage.h"
#include "gui/HUD.h"
#include "gui/Label.h"
#include "gui/ListBox.h"
#include "gui/PictureBox.h"
#include "gui/ProgressBar.h"
#include "gui/RadioButton.h"
#include "gui/ScrollBar.h"
#include "gui/SkinFrame.h"
#include "gui/TextBox.h"
#include "gui/TextEdit.h"
#include "gui/TextBreaker.h"
#include "gui/Caret.h"
#include "input/KeyRecord.h"
#include "input/KeyboardImp.h"
#include "network/engine/NetworkFrame.h"
#include "network/SessionDiscovery.h"
#include "network/NetObjectRegistry.h"
#include "framework/Camera.h"
#include "framework/GameObject.h"
#include "framework/Camera.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/Sound.h"
#include "framework/Viewport.h"
#include "framework/GameServices.h"
#include "framework/Sprite.h"
#include "framework/SpriteAnimation.h"
#include "physics/PhysicsEngine.h"
#include "framework/NetworkSeam.h"
#include "framework/Replay.h"
#include "framework/SaveFileSeal.h"
#include "framework/Text.h"
#include "framework/TileMap.h"
#include "framework/CircleEmitter.h"
#include "framework/DiskEmitter.h"
#include "framework/FilledRectangleEmitter.h"
#include "framework/LineEmitter.h"
#include "framework/ParticleSystem.h"
#include "framework/PointEmitter.h"
#include "framework/RectangleEmitter.h"
#include "physics/Contact.h"
#include "physics/PhysicsEngine.h"
#include "physics/PhysicsSettings.h"
#include "tests/audio/AudioFixtures.h"
#include "tests/framework/StateMachineFixture.h"
#include "tests/support/FakeTexture.h"
#include "framework/SavedGame.h"
#include "tests/support/SavedGameFixture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every class name the engine's sources register (generated from them).
const char* const kRegisteredClasses[] = {
#include "RegisteredClasses.inc"
};

// Set once by main from its argument, before the first writer runs. Write places each target's
// directory under it, and WriteGuiSeeds also makes a scratch directory there, so a writer called
// before the assignment would work relative to the current directory.
std::filesystem::path g_Root;
// Goes from false to true and is not reset. A seed that cannot be made or written is reported on
// stderr and the remaining writers still run; main turns the flag into exit status 1 at the end.
bool g_Failed = false;

// Puts one seed at <root>/<target>/<name>. A file of that name is truncated, so a second run
// replaces its seeds, but a seed whose name is no longer used stays on disk until someone deletes
// it. Existing directories are no error to create_directories; one that cannot be created throws,
// and since main catches nothing the run ends there instead of setting g_Failed.
void Write(const char* target, const std::string& name, const Bytes& bytes) {
    const std::filesystem::path directory = g_Root / target;
    std::filesystem::create_directories(directory);
    std::ofstream file(directory / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open stays in the failed state through write, so this one test
    // covers both a file that could not be opened and a write that was refused.
    if (!file) {
        std::fprintf(stderr, "cannot write %s/%s\n", target, name.c_str());
        g_Failed = true;
    }
}

// Copies the whole contents, from the first byte to GetSize, so the result stays valid after the
// memory file is gone and can be cut or extended without touching it.
Bytes BytesOf(const Core::MemoryFile& file) { return Bytes(file.GetData(), file.GetData() + file.GetSize()); }

// Low byte first, whatever the byte order of the machine: 0x0102 gives 02 01. Bits above the
// sixteenth are dropped by the casts, so callers keep their values below 65536.
void PutU16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The 32-bit form, also low byte first: 0x102 gives 02 01 00 00. Negative numbers have to be cast
// to unsigned by the caller.
void PutU32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// ---- object streams ----------------------------------------------------------------

std::string FileNameOf(const char* className) {
    std::string name;
    // Each colon becomes an underscore, so a class "A::B" is stored as "A__B", a name that file
    // systems which reserve the colon accept too.
    for (const char* c = className; *c != '\0'; ++c) name += (*c == ':') ? '_' : *c;
    return name;
}

// Besides writing seeds, this compares the generated list of class names with the registry linked
// into this program, in both directions: a listed name that cannot be created fails in the loop,
// and a registered class missing from the list shows in the count after it.
void WriteObjectSeeds() {
    // One record of each registered class as it is after construction.
    std::size_t created = 0;
    for (const char* className : kRegisteredClasses) {
        Core::SmartPointer<Core::Object> object(Core::CreateByName(className));
        // A null object means the name is in the sources but its registration did not reach this
        // program. The class is skipped and not counted, and the loop goes on so that one run
        // reports every such name.
        if (!object) {
            std::fprintf(stderr, "registered in the sources but not creatable here: %s\n", className);
            g_Failed = true;
            continue;
        }
        ++created;
        // A fresh file for each class, because the object stream writes an object met before as a
        // repeat. With its own stream, each seed begins with a full record.
        Core::MemoryFile file;
        file.WriteObject(object.Get());
        Write("object_stream", FileNameOf(className), BytesOf(file));
    }
    // Catches what the loop cannot see: with 40 classes registered and 39 of them listed, every
    // creation succeeds, yet 39 differs from 40 and the run fails. A name that could not be
    // created also lowers the count, so both messages may appear for one cause.
    if (created != Core::GetRegisteredClassCount()) {
        std::fprintf(stderr, "%zu classes registered, %zu found in the sources\n", Core::GetRegisteredClassCount(),
                     created);
        g_Failed = true;
    }

    // A small scene: a transformation group holding a group of a sprite, a text and a
    // plain node, with shared animations (written once, then as repeats).
    std::vector<Engine::SpriteFrame> frames(3);
    // Gives columns 0, 1 and 2 of row 1 with delays of 0.1, 0.2 and 0.3. All three go to the walk
    // animation, and the first one is used again alone for the idle one.
    for (int i = 0; i < 3; ++i) {
        frames[i].column = i;
        frames[i].row = 1;
        frames[i].delay = 0.1f * (i + 1);
    }
    Core::SmartPointer<Engine::SpriteAnimation> walk(new Engine::SpriteAnimation(nullptr, 16, 24, frames));
    walk->SetName("walk");
    // The loop covers frames 1 to 2 of the three, so start and end differ from the full range 0 to
    // 2 and both have to survive in the record.
    walk->SetLoopStartingFrame(1);
    walk->SetLoopEndingFrame(2);
    Core::SmartPointer<Engine::SpriteAnimation> idle(new Engine::SpriteAnimation(nullptr, 8, 8, {frames[0]}));
    idle->SetName("idle");
    // The first and third entries are the same object, which makes the sprite's own record hold a
    // repeat even before the scene around it is considered.
    Core::SmartPointer<Engine::Sprite> sprite(new Engine::Sprite({walk, idle, walk}));
    sprite->SetName("hero");
    Core::SmartPointer<Engine::Text> text(new Engine::Text());
    text->SetText("Score: 10");
    text->SetName("score");
    Core::SmartPointer<Engine::Node> plain(new Engine::Node());
    plain->SetName("marker");
    Core::SmartPointer<Engine::Group> group(new Engine::Group());
    group->AddChild(sprite);
    group->AddChild(text);
    group->AddChild(plain);
    Core::SmartPointer<Engine::TransformationGroup> root(new Engine::TransformationGroup());
    root->SetName("level");
    root->AddChild(group);

    Core::MemoryFile scene;
    // Only the root is handed over; the group, its three children and the animations reach the
    // stream because the objects that hold them write them in turn.
    scene.WriteObject(root.Get());
    Write("object_stream", "scene", BytesOf(scene));

    // Several top-level records in one stream, the later ones repeats of the earlier.
    Core::MemoryFile several;
    several.WriteObject(root.Get());
    // A null record in the middle of a stream: the reader has to accept it and still find the next
    // record. The two records after it name objects already written inside the root, the walk
    // animation by way of the sprite.
    several.WriteObject(nullptr);
    several.WriteObject(walk.Get());
    several.WriteObject(sprite.Get());
    Write("object_stream", "several_records", BytesOf(several));
}

// ---- tile banks --------------------------------------------------------------------

void WriteTileBankSeeds() {
    // A bank with no slot set, saved as construction leaves it. Both banks are written by their
    // own Save and not by WriteObject, so these seeds hold the bare bank record without the object
    // stream around it.
    Core::SmartPointer<Engine::TileBank> empty(new Engine::TileBank());
    Core::MemoryFile emptyRecord;
    empty->Save(emptyRecord);
    Write("tile_bank", "empty", BytesOf(emptyRecord));

    Core::SmartPointer<Engine::TileBank> animated(new Engine::TileBank());
    // The slots 0x00 and 0xFF are the two ends of the one-byte range, and the lists have three,
    // two and one entries. The first entry of slot 0x11 carries 0, a value that a reader or a
    // later update could stumble over if it divides by it or loops until it is used up.
    animated->SetSlot(0x00, {{0x01, 0.25f}, {0x02, 0.25f}, {0x03, 0.5f}});
    animated->SetSlot(0x11, {{0x11, 0.0f}, {0x12, 1.0f}});
    animated->SetSlot(0xFF, {{0xFF, 0.125f}});
    Core::MemoryFile record;
    animated->Save(record);
    Write("tile_bank", "animated", BytesOf(record));
}

// ---- images ------------------------------------------------------------------------

Bytes Pattern(int width, int height, bool alpha) {
    // Four bytes per pixel, rows from the top, with values computed from the position alone, so
    // that every run writes the same files. The size is computed as size_t before multiplying. A
    // width or height of 0 gives an empty buffer, and the loops then do not index it.
    Bytes rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // The cast keeps the low eight bits, so the ramp starts again in wider images: x = 6
            // gives 240, and x = 7 gives 280, stored as 24.
            p[0] = static_cast<std::uint8_t>(x * 40);
            p[1] = static_cast<std::uint8_t>(y * 40);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 20);
            // With alpha, each pixel whose x + y is a multiple of 3 is fully transparent and the
            // others are opaque: (0,0), (1,2) and (2,1) get 0, while (1,0) gets 255. No value in
            // between occurs.
            p[3] = alpha ? static_cast<std::uint8_t>((x + y) % 3 == 0 ? 0 : 255) : 255;
        }
    }
    return rgba;
}

// The callback type of stb_image_write, which may deliver one file in several pieces. Each piece
// is added to the end of the Bytes passed as context, so that buffer must start empty and outlive
// the writing call.
void AppendTo(void* context, void* data, int size) {
    Bytes& out = *static_cast<Bytes*>(context);
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

Bytes Png(int width, int height) {
    Bytes out;
    const Bytes rgba = Pattern(width, height, true);
    // The last argument is the distance in bytes from one row to the next; the pattern has no
    // padding, so it is width times four.
    stbi_write_png_to_func(AppendTo, &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

void WriteImageSeeds() {
    const Bytes rgba = Pattern(5, 3, true);
    Write("image", "small.png", Png(5, 3));
    Bytes bmp;
    stbi_write_bmp_to_func(AppendTo, &bmp, 5, 3, 4, rgba.data());
    Write("image", "small32.bmp", bmp);
    Bytes bmp24;
    stbi_write_bmp_to_func(AppendTo, &bmp24, 5, 3, 3, Pattern(5, 3, false).data());
    Write("image", "small24.bmp", bmp24);
    Bytes jpeg;
    // The pattern is a temporary that lives until the end of the whole statement, so the pointer
    // from data() holds during the call. JPEG stores no alpha, hence the opaque pattern; 80 is the
    // quality on the library's scale up to 100.
    stbi_write_jpg_to_func(AppendTo, &jpeg, 8, 8, 4, Pattern(8, 8, false).data(), 80);
    Write("image", "small.jpg", jpeg);
}

// .ico: a directory of 16-byte entries, then each image: PNG, or a DIB whose header
// counts the colour rows and the 1-bit mask rows together.
Bytes Dib(int width, int height, int bitCount) {
    // Builds a bitmap as an icon holds it: a 40-byte header without the file header of a .bmp,
    // then the colour rows, then the mask rows, both from the bottom row up. Alpha is varied at 32
    // bits only, since at 24 bits there is no byte to keep it in.
    const Bytes rgba = Pattern(width, height, bitCount == 32);
    Bytes out;
    PutU32(out, 40);
    PutU32(out, static_cast<std::uint32_t>(width));
    // Twice the image height, for the colour and mask rows together: a 4-row image states 8. A
    // reader has to halve it to get the real height.
    PutU32(out, static_cast<std::uint32_t>(height * 2));
    PutU16(out, 1);
    PutU16(out, static_cast<unsigned>(bitCount));
    // Six zero fields complete the header: 12 bytes for the size and dimensions, 4 for planes and
    // bit count and 24 here make the 40 stated at its start.
    for (int i = 0; i < 6; ++i) PutU32(out, 0);
    const int bytesPerPixel = bitCount / 8;
    // Rounds a row up to a multiple of four bytes. At 24 bits a width of 5 takes 15 bytes and
    // becomes 16, and a width of 3 takes 9 and becomes 12; at 32 bits a row is a multiple already.
    const int colourStride = (width * bytesPerPixel + 3) / 4 * 4;
    for (int y = height - 1; y >= 0; --y) {
        int written = 0;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // The pattern is in red, green, blue order while a DIB stores blue first, so the three
            // are written backwards.
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
            if (bytesPerPixel == 4) out.push_back(p[3]);
            written += bytesPerPixel;
        }
        // Fills the row up to the stride; `written` counts the pixel bytes of this row. Without
        // the fill, each later row of a 24-bit image would be read from the wrong place.
        for (; written < colourStride; ++written) out.push_back(0);
    }
    // One bit per pixel, rounded up to whole groups of 32 bits: widths 1 to 32 take 4 bytes a row,
    // and 33 takes 8.
    const int maskStride = ((width + 31) / 32) * 4;
    for (int y = height - 1; y >= 0; --y) {
        // Sets the highest bit of the first byte in even rows, which is the leftmost pixel; a set
        // mask bit means transparent in an icon. A 5-row image has the bit in rows 0, 2 and 4.
        for (int i = 0; i < maskStride; ++i) out.push_back(i == 0 && y % 2 == 0 ? 0x80 : 0x00);
    }
    return out;
}

// Takes pairs of bit count and image bytes and writes the 6-byte header, one 16-byte entry for
// each image and then the images themselves. `side` goes into every entry as both width and height
// and is stored in one byte, so the images must be square, of equal size and at most 255 across.
Bytes Icon(const std::vector<std::pair<int, Bytes>>& images, int side) {
    Bytes out;
    PutU16(out, 0);
    PutU16(out, 1);
    PutU16(out, static_cast<unsigned>(images.size()));
    // The first image follows the header and all the entries: at 6 + 16 = 22 with one image, at 6
    // + 48 = 54 with three.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const auto& image : images) {
        out.push_back(static_cast<std::uint8_t>(side));
        out.push_back(static_cast<std::uint8_t>(side));
        out.push_back(0);
        out.push_back(0);
        PutU16(out, 1);
        PutU16(out, static_cast<unsigned>(image.first));
        PutU32(out, static_cast<std::uint32_t>(image.second.size()));
        PutU32(out, offset);
        offset += static_cast<std::uint32_t>(image.second.size());
    }
    // Must keep the order of the entry loop and add nothing between images, because the offsets
    // written there assume that each image starts where the one before it ends.
    for (const auto& image : images) out.insert(out.end(), image.second.begin(), image.second.end());
    return out;
}

void WriteIconSeeds() {
    Write("icon", "png_entry.ico", Icon({{32, Png(4, 4)}}, 4));
    Write("icon", "dib32_entry.ico", Icon({{32, Dib(4, 4, 32)}}, 4));
    Write("icon", "dib24_masked_entry.ico", Icon({{24, Dib(5, 5, 24)}}, 5));
    // Mixes the kinds in one directory. Both bitmaps take 40 + 36 + 12 = 88 bytes, so the three
    // entries point at 54, 142 and 230. The reader has to choose among entries of one size by bit
    // count or order.
    Write("icon", "three_entries.ico", Icon({{24, Dib(3, 3, 24)}, {32, Dib(3, 3, 32)}, {32, Png(3, 3)}}, 3));
}

void WriteRawSurfaceSeeds() {
    // Writes surfaces of 1 x 0, 2 x 1 and 4 x 3. The width is one more than the height so that a
    // reader which swaps them gets a different picture; the fields after the leading 0 are width,
    // height and bytes per row.
    for (int side : {0, 1, 3}) {
        Core::MemoryFile file;
        file.WriteInt32(0);
        file.WriteInt32(side + 1);
        file.WriteInt32(side);
        file.WriteInt32((side + 1) * 4);
        const Bytes rgba = Pattern(side + 1, side, true);
        // A surface without rows has no pixel bytes, and data() of an empty vector may be null, so
        // nothing is written after the header.
        if (!rgba.empty()) file.Write(rgba.data(), rgba.size());
        Write("raw_surface", "surface_" + std::to_string(side + 1) + "x" + std::to_string(side), BytesOf(file));
    }
}

// ---- fonts -------------------------------------------------------------------------

void WriteFontSeeds() {
    // The name comes first, as a count of UTF-16 units (9 here, not 18 bytes) and the units
    // without a terminator. Eight numbers and then one record for each code from 32 to 127 follow;
    // there is no count of those records, so the layout rests on exactly 96 of them being written.
    const std::u16string name = u"Seed Sans";
    Core::MemoryFile file;
    file.WriteUInt32(static_cast<std::uint32_t>(name.size()));
    for (char16_t unit : name) file.WriteUInt16(static_cast<std::uint16_t>(unit));
    const std::int32_t metrics[8] = {0, 3, 0, 16, 0, 2, 20, 0};
    for (std::int32_t metric : metrics) file.WriteInt32(metric);
    for (int code = 32; code < 128; ++code) {
        file.WriteUInt16(static_cast<std::uint16_t>(code));
        // The space has no picture, width and height 0, but still advances by 6. The other widths
        // vary with the code from 8 to 10, so records that get shifted or mixed up do not look
        // alike.
        file.WriteInt32(code == 32 ? 0 : 8 + code % 3);  // width
        file.WriteInt32(code == 32 ? 6 : 10);            // advance
        file.WriteInt32(code == 32 ? 0 : 12);            // height
        file.WriteInt32(0);
        file.WriteInt32(0);
        file.WriteFloat(1.5f);  // left bearing
        file.WriteInt32(1);     // spacing
        // Runs from -2 to 2, so the field has to be read as signed: code 35 gives -2 and code 34
        // gives 2.
        file.WriteInt32(code % 5 - 2);  // vertical offset
    }
    Write("bitmap_font", "font.kbf", BytesOf(file));
}

// ---- input records -----------------------------------------------------------------

Bytes Record(std::uint8_t pressed, std::uint8_t triggered, std::uint8_t held, std::uint8_t down, std::uint8_t up) {
    // The order of these five bytes is shared by the mouse_network, keyboard_replay and
    // mouse_replay seeds below, so a change here alters all three.
    return {pressed, triggered, held, down, up};
}

void WriteInputSeeds() {
    // Network key entries as a local keyboard packs them.
    Input::KeyboardImp keyboard(Input::KeyboardImp::kLocal);
    // Two key states that differ in what changes within a frame: the first is a key that stays
    // down, the second one that has just gone down and so has the triggered and down flags as
    // well.
    Input::KeyRecord held;
    held.pressed = held.held = 1;
    Input::KeyRecord went;
    went.pressed = went.triggered = went.held = went.down = 1;
    // Codes and records are matched by position: 0x41 is held, 0x20 has just gone down and 0x1B is
    // held. The snapshot puts the keyboard in this state without any real device.
    keyboard.ApplyReplaySnapshot({0x41, 0x20, 0x1B}, {held, went, held});
    const void* data = nullptr;
    int size = 0;
    keyboard.PackNetworkKeys(data, size);
    // The leading byte tells the four seeds of this target apart: 0 here, then 1, 2 and 3 in the
    // ones below. If nothing was packed, `data` is still null and the seed is this byte alone.
    Bytes keys{0};
    if (data != nullptr) keys.insert(keys.end(), static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    Write("input_records", "keyboard_network", keys);

    // The 28-byte mouse state: three button records, a reserved byte, x, y, three flags
    // and a reserved byte.
    Bytes mouse{1};
    for (const Bytes& record : {Record(1, 1, 1, 1, 0), Record(0, 0, 0, 0, 0), Record(0, 0, 0, 0, 1)}) {
        mouse.insert(mouse.end(), record.begin(), record.end());
    }
    // Adds up to the 28 bytes after the selector: three records of 5, this byte, two coordinates
    // of 4, three flags and the last reserved byte. The coordinates 0x102 and 0x203 have different
    // low bytes, so reading them in the wrong order gives other numbers.
    mouse.push_back(0);
    PutU32(mouse, 0x102);
    PutU32(mouse, 0x203);
    mouse.insert(mouse.end(), {1, 1, 1, 0});
    Write("input_records", "mouse_network", mouse);

    // After the selector come a count of 3, three key codes, a second count of 3 and the three
    // records. The codes and the records each have a count of their own, so a change to one list
    // must be matched by its count.
    Bytes keyboardReplay{2, 3, 0x41, 0x20, 0x1B, 3};
    for (const Bytes& record : {Record(1, 0, 1, 0, 0), Record(1, 1, 1, 1, 0), Record(0, 0, 0, 0, 1)}) {
        keyboardReplay.insert(keyboardReplay.end(), record.begin(), record.end());
    }
    Write("input_records", "keyboard_replay", keyboardReplay);

    // After the selector: a position, a byte 1 and a second position, then the count 2 with
    // buttons 0 and 2, and the count 2 with their records. That is 1 + 8 + 1 + 8 + 4 + 10 = 32
    // bytes.
    Bytes mouseReplay{3};
    PutU32(mouseReplay, 100);
    PutU32(mouseReplay, 200);
    mouseReplay.push_back(1);
    PutU32(mouseReplay, 110);
    PutU32(mouseReplay, 190);
    mouseReplay.insert(mouseReplay.end(), {2, 0, 2, 2});
    for (const Bytes& record : {Record(1, 1, 1, 1, 0), Record(0, 0, 0, 0, 1)}) {
        mouseReplay.insert(mouseReplay.end(), record.begin(), record.end());
    }
    Write("input_records", "mouse_replay", mouseReplay);
}

// ---- script names ------------------------------------------------------------------

void WriteScriptNameSeeds() {
    // Relative names with either kind of slash, a name with no file behind it, one that climbs out
    // of a directory and back, and absolute paths in two styles. The text is stored without a
    // terminator.
    const char* const names[] = {"Library/Input.lua", "library\\math.lua", "Levels/Start.lua", "Missing.lua",
                                 "Library/../Library/Path.lua", "/etc/passwd", "C:\\Game\\x.lua"};
    // The files are numbered by position, so new names belong at the end of the list; one put in
    // the middle renames every seed after it and leaves the contents under other numbers.
    int index = 0;
    for (const char* name : names) {
        const std::string text(name);
        Write("script_name", "name_" + std::to_string(index++), Bytes(text.begin(), text.end()));
    }
}

// ---- shown text ----------------------------------------------------------------------

void WriteShownTextSeeds() {
    // The bytes are UTF-8 written as escapes. One string uses octal escapes because the letter
    // after it is a hexadecimal digit: a \x escape takes as many such digits as follow, while an
    // octal one stops after three. The byte FF occurs nowhere in valid UTF-8, so that entry tests
    // refusal or repair.
    const char* const names[] = {"alice", "\xD0\xB0lice", "Zoe\xCC\x88", "\342\200\256ecila", "bob ", "   ",
                                 "\xE3\x85\xA4", "\xE2\xA0\x80", "\xCC\x81", "\xF0\x9F\x90\xA6 bird",
                                 "\xE6\x97\xA5\xE6\x9C\xAC", "caf\xFF", "\xE0\xA5\x98",
                                 // emoji sequences: a heart with its selector, a keycap, a family
                                 "\xE2\x9D\xA4\xEF\xB8\x8F", "1\xEF\xB8\x8F\xE2\x83\xA3",
                                 "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
                                 // five accents on one letter, and mixed directions with digits
                                 "a\xCC\x81\xCC\x82\xCC\x83\xCC\x84\xCC\x85", "123\xD7\x93\xD7\x95\xD7\x93"};
    int index = 0;
    for (const char* name : names) {
        const std::string text(name);
        Write("shown_text", "name_" + std::to_string(index++), Bytes(text.begin(), text.end()));
    }
}

} // namespace

// ---- collision records ---------------------------------------------------------------

// The collision target's first byte picks its reader: 0 world, 1 actor, 2 results,
// 3 tile map; plus 4 for the record version before the collision objects' centre.
Bytes WithReader(std::uint8_t reader, const Core::MemoryFile& file) {
    // Puts the selector byte in front of a copy of the record. The fuzz target takes that byte off
    // before reading, so a record given to Write without it would lose its own first byte as the
    // selector.
    Bytes bytes{reader};
    const Bytes record = BytesOf(file);
    bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

// A tile-map text file: 4 × 3 cells, a tile of two frames and one without frames.
const char* const kTileMapText =
    "C: 4\nR: 3\nSize:32\nTile Count: 2\n\nTile 0\nNbF: 2\nDurations: 0.5 0.25\nImage Index: 3 4\nIds:7 300\n\n"
    "Tile 1\nNbF: 0\nDurations:\nImage Index:\nIds:\nCell Count: 3\n(0,0,0)\n(3,2,1)\n(1,1,0)\n";

void WriteTileMapTextSeeds() {
    const std::string text = kTileMapText;
    Write("collision_tile_map_text", "map", Bytes(text.begin(), text.end()));
    // The same map with a carriage return before each line feed. Both files must read as the same
    // map, so this one is derived from the text and not kept as a second copy. These seeds carry
    // no selector: the whole input is the text.
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    Write("collision_tile_map_text", "map_crlf", Bytes(crlf.begin(), crlf.end()));
}

void WriteCollisionSeeds() {
    WriteTileMapTextSeeds();
    using namespace Collision2D;
    // An actor of two animations sharing a frame of a rectangle.
    CollisionFrame* frame = new CollisionFrame();
    // This one frame goes twice into the first animation and once into the second. A record has to
    // keep that sharing, and whoever frees the objects must not free the frame three times; here
    // that is left to DeleteCollisionAssets at the end.
    frame->SetBoundingRectangle(KelRect(10.0f, 0.0f, 12.0f, 0.0f), false);
    CollisionAnimation* walk = new CollisionAnimation();
    walk->AddFrame(frame);
    walk->AddFrame(frame);
    CollisionAnimation* idle = new CollisionAnimation();
    idle->AddFrame(frame);
    std::vector<CollisionActor*> assets{new CollisionActor()};
    assets[0]->AddAnimation(walk);
    assets[0]->AddAnimation(idle);
    Core::MemoryFile actor;
    assets[0]->Save(actor);
    Write("collision_records", "actor", WithReader(1, actor));

    // A world of two layers: moving boxes that touch, statics, a grid of its own.
    {
        CollisionEngine engine;
        // Two calls make the layers 0 and 1 that the code below names by number. Layer 1 gets a
        // grid of its own, while layer 0 keeps the one it was made with.
        engine.AddLayer();
        engine.AddLayer();
        engine.SetLayerGrid(1, Math::Point2D(-50, -50), 800, 600, 120);
        std::uint32_t first = 0;
        for (int i = 0; i < 3; ++i) {
            DynamicObject* object = new DynamicObject();
            object->AddCollisionData(assets[0], 0, 0);
            // Turns on collision with the first four z values for each of the three boxes. They
            // stand at x = 0, 5 and 10 with equal data, close enough to touch, so that the saved
            // world has contacts in it.
            for (int z = 0; z < 4; ++z) object->SetCanCollid(static_cast<std::uint8_t>(z), true);
            const std::uint32_t id = engine.AddObject(*object, 1, Math::Point2D(float(i * 5), 0));
            if (i == 0) first = id;
            // One box turns about a centre of its own, as a game object's SetCenter sets it.
            if (i == 2) engine.SetObjectCenter(id, Math::Point2D(6.0f, 5.0f));
        }
        StaticCollisionCircle* circle = new StaticCollisionCircle();
        circle->SetCircle(Math::Circle2D(Math::Point2D(40, 40), 20));
        engine.AddObject(*circle, 1, Math::Point2D());
        StaticCollisionLineSegment* segment = new StaticCollisionLineSegment();
        segment->SetLineSegment(Math::LineSegment2D(Math::Point2D(0, 0), Math::Point2D(3, 300)));
        engine.AddObject(*segment, 0, Math::Point2D());
        // A tile map read from its text file, animated, with a used cell under the boxes.
        const std::string text = kTileMapText;
        Collision2D::TileMap* map = new Collision2D::TileMap();
        map->ReadInformationFromText(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        // Matches the text of the map: 4 columns of 32 make 128 and 3 rows of 32 make 96. A change
        // to the size or cell counts in the text has to be repeated here.
        map->SetBoundingRectangle(KelRect(96, 0, 128, 0));
        // Tile 0 lasts 0.5 and then 0.25, so 0.6 is past its first frame and short of the total of
        // 0.75. The record thus holds an animation under way, beside a tile that has no frames.
        map->UpdateAnimation(0.6f);
        const std::uint32_t mapId = engine.AddObject(*map, 1, Math::Point2D(-10, -10));
        engine.SetObjectCenter(mapId, Math::Point2D(16.0f, 8.0f));
        Core::MemoryFile mapRecord;
        map->Save(mapRecord);
        Write("collision_records", "tile_map", WithReader(3, mapRecord));
        // The same map as the build before the centre wrote it: the centre is its record's
        // last field, and that build wrote none.
        Bytes earlierMap = WithReader(3 + 4, mapRecord);
        // Cuts the two 4-byte floats of the centre off the end. The selector 3 + 4 = 7 tells the
        // target to read the rest as the shorter record, and it is unaffected because it stands at
        // the front.
        earlierMap.resize(earlierMap.size() - 8);
        Write("collision_records", "tile_map-version-3", earlierMap);
        // Moves the first box from 0 to 6 and then runs one step, so the world is saved with the
        // results of a collision pass and with an object that has moved. The map's own record was
        // taken before this step.
        engine.SetObjectPosition(first, Math::Point2D(6, 0));
        engine.Update(1.0f / 60.0f);
        Core::MemoryFile world;
        engine.Save(world);
        Write("collision_records", "world", WithReader(0, world));

        // The results belong to the engine, so they are saved before it is cleared. If the object
        // has none, the seed is simply not written and the run does not fail.
        if (CollisionResults* results = engine.GetObjectCollisionData(first)) {
            Core::MemoryFile record;
            results->Save(record);
            Write("collision_records", "results", WithReader(2, record));
        }
        engine.Clear();
    }
    // Comes after the engine's block, because the boxes in it were given assets[0] and must be
    // gone before the actor and its shared frame are freed.
    DeleteCollisionAssets(assets);
    // This limit is set by a free function and not kept in an engine object, so it outlives the
    // block above. Setting it back lets WriteSpriteSeeds, which makes a collision engine of its
    // own, start from the default.
    RestoreMaximumInterpolationValue(kDefaultMaximumInterpolationValue);
}

// The first byte picks the reader of the gui_skin target: 0 a ".gui" file, 1 a skin
// image's record, 2 the GUI graphics' saved state.
void WriteGuiSeeds() {
    // A 64 x 32 frame whose dividers leave 8 at every edge: 8 and 56 across, 8 and 24 upwards,
    // with a middle of 48 x 16. The second frame is a copy placed right beside it at X = 64, 16
    // square, with edges of 4.
    GUI::SkinFrame frame;
    frame.Width = 64;
    frame.Height = 32;
    frame.LeftDivider = 8;
    frame.RightDivider = 56;
    frame.BottomDivider = 8;
    frame.TopDivider = 24;
    GUI::SkinFrame small = frame;
    small.X = 64;
    small.Width = small.Height = 16;
    small.LeftDivider = small.BottomDivider = 4;
    small.RightDivider = small.TopDivider = 12;
    Core::MemoryFile skin;
    GUI::WriteSkinFile(skin, {frame, small});
    Write("gui_skin", "skin_file", WithReader(0, skin));
    Core::MemoryFile empty;
    GUI::WriteSkinFile(empty, {});
    Write("gui_skin", "skin_file_empty", WithReader(0, empty));

    // A laid-out image's record, made from the skin file above.
    const std::filesystem::path scratch = g_Root / "gui_skin_scratch";
    std::filesystem::create_directories(scratch);
    {
        // The block closes the stream, which flushes the file, before the image below opens it.
        // The image is given the path without ".gui", while the file on disk has that ending.
        std::ofstream file(scratch / "skin.gui", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(skin.GetData()), static_cast<std::streamsize>(skin.GetSize()));
    }
    {
        Core::SmartPointer<GUI::GuiImage> image(
            new GUI::GuiImage((scratch / "skin").string().c_str(), Math::Point2D(200, 50), nullptr));
        image->SetFrame(1);
        image->SetPosition(Math::Point2D(10, 20));
        Core::MemoryFile record;
        image->Save(record);
        Write("gui_skin", "image_record", WithReader(1, record));
    }
    // The scratch directory lies inside the corpus root, so it has to go or it would stay there
    // next to the targets' own directories. The image has been destroyed by then, at the end of
    // its block.
    std::filesystem::remove_all(scratch);

    GUI::Graphics graphics;
    graphics.SetDepth(3);
    graphics.SetFlipVertical(true);
    Core::MemoryFile state;
    graphics.Save(state);
    Write("gui_skin", "graphics_state", WithReader(2, state));
}

// The first byte picks the reader of the gui_records target: 0 the HUD's saved form,
// 1 one control record of the object stream.
void WriteGuiRecordSeeds() {
    GUI::HUD hud;
    Core::SmartPointer<GUI::Form> form(new GUI::Form());
    form->SetName("Options");
    form->SetPosition(40, 30);
    hud.AddForm(form.Get());
    Core::SmartPointer<GUI::Control> controls[] = {new GUI::Button(), new GUI::CheckBox(), new GUI::RadioButton(),
                                                   new GUI::ProgressBar(), new GUI::Label(), new GUI::GroupBox(),
                                                   new GUI::PictureBox(), new GUI::Control(),
                                                   new GUI::ScrollBar(GUI::ScrollBar::Vertical), new GUI::ListBox(),
                                                   new GUI::ComboBox()};
    // Finds the list box and the combo box by their places in the array, 9 and 10, with casts that
    // check nothing. A control inserted before them shifts both numbers.
    auto* list = static_cast<GUI::ListBox*>(controls[9].Get());
    for (const char* name : {"one", "two", "three", "four", "five", "six"})
        list->AddItem(Core::SmartPointer<GUI::ListItem>(new GUI::ListItem(name, nullptr)).Get());
    // One list item carries a second one as its data, so the record has an object nested inside an
    // item, as well as items without data.
    list->GetItem(0)->SetData(Core::SmartPointer<GUI::ListItem>(new GUI::ListItem("data", nullptr)).Get());
    auto* combo = static_cast<GUI::ComboBox*>(controls[10].Get());
    combo->SetWidth(150);
    for (const char* name : {"red", "green", "blue"})
        combo->AddItem(Core::SmartPointer<GUI::ListItem>(new GUI::ListItem(name, nullptr)).Get());
    // Toggled once before saving, so that the combo box is recorded in its other state, together
    // with whatever that adds to its record.
    combo->ToggleDropDown(nullptr);
    float y = 10;
    // Places the eleven controls one under the other, from y = 10 to y = 210 in steps of 20, after
    // each has been added to the form.
    for (auto& control : controls) {
        form->AddControl(control.Get());
        control->SetPosition(10, y);
        y += 20;
    }
    form->SetModal(true);
    hud.Update(1.0f / 60.0f);
    Core::MemoryFile saved;
    hud.Save(saved);
    Write("gui_records", "hud", WithReader(0, saved));
    // The same controls once more, now one per seed and each in a new stream, while they still
    // belong to the form. A control's record is therefore taken with its links to the form in
    // place; hud.Clear has to wait until after this.
    for (auto& control : controls) {
        Core::MemoryFile record;
        record.WriteObject(control.Get());
        Write("gui_records", std::string("control_") + FileNameOf(control->GetClassName()), WithReader(1, record));
    }
    Core::MemoryFile formRecord;
    formRecord.WriteObject(form.Get());
    Write("gui_records", "control_form", WithReader(1, formRecord));
    hud.Clear();
}

// The first byte picks the reader of the gui_text_records target: 0 a text control of the
// object stream, 1 a caret record, 2 a text breaker record.
void WriteGuiTextRecordSeeds() {
    GUI::HUD hud;
    Core::SmartPointer<GUI::Form> form(new GUI::Form());
    hud.AddForm(form.Get());
    Core::SmartPointer<GUI::TextBox> box(new GUI::TextBox());
    form->AddControl(box.Get());
    box->SetPosition(10, 10);
    box->SetText("typed text");
    hud.Update(1.0f / 60.0f);
    Core::MemoryFile boxRecord;
    boxRecord.WriteObject(box.Get());
    Write("gui_text_records", "text_box", WithReader(0, boxRecord));
    Core::SmartPointer<GUI::TextEdit> edit(new GUI::TextEdit());
    form->AddControl(edit.Get());
    edit->SetPosition(10, 40);
    edit->SetControlSize(Math::Point2D(120, 60));
    // Seven lines, one that starts with a tab and one too wide for the 120 x 60 control, so both
    // wrapping and scrolling have something to do. The second hud.Update then runs a frame with
    // the text in place before the record is taken.
    edit->SetText("a text edit\nwith lines wider than the control is\n\tand\nmore\nlines\nthan\nfit");
    hud.Update(1.0f / 60.0f);
    Core::MemoryFile editRecord;
    editRecord.WriteObject(edit.Get());
    Write("gui_text_records", "text_edit", WithReader(0, editRecord));

    GUI::Caret caret;
    caret.SetPosition(Math::Point2D(12, 14));
    caret.SetClipRectangle(GUI::NRectangle(10, 10, 60, 16));
    Core::MemoryFile caretRecord;
    caret.Save(caretRecord);
    Write("gui_text_records", "caret", WithReader(1, caretRecord));

    GUI::TextBreaker breaker;
    // Has a CR LF pair, a tab, single line feeds and an empty line. The text is set first because
    // the line number and the selection below refer to it: from 3 to 12 the selection crosses the
    // first line break, which follows the ten characters of "first line".
    breaker.SetText("first line\r\n\tsecond\n\nlast");
    breaker.SetCurrentLine(2);
    breaker.SetSelection(3, 12);
    breaker.SetLayoutRectangle(GUI::NRectangle(0, 0, 200, 64));
    breaker.SetClipRectangle(GUI::NRectangle(0, 0, 200, 48));
    Core::MemoryFile breakerRecord;
    breaker.Save(breakerRecord);
    Write("gui_text_records", "text_breaker", WithReader(2, breakerRecord));
    hud.Clear();
}

// Network frames: the selector byte (even: a stream, 1 in its low two bits: a datagram, 3:
// a datagram to a sealed socket, whose secret follows), then for a stream its reads as a
// length byte and the bytes.
void WriteNetworkFrameSeeds() {
    auto frame = [](std::int32_t messageId, const std::string& payload) {
        // A frame is 8 bytes of header and then the payload, so the buffer is made that much
        // longer than the text. An empty payload still makes a frame of 8 bytes.
        Bytes bytes(payload.size() + 8);
        Network::WriteFrame(bytes.data(), messageId, payload.data(), static_cast<std::int32_t>(payload.size()));
        return bytes;
    };
    auto stream = [](std::uint8_t selector, const Bytes& bytes, std::size_t readSize) {
        Bytes out{selector};
        // Cuts the bytes into reads, each with its length in front. `readSize` must be at least 1,
        // or the loop would not advance, and at most 255, as the length is stored in one byte. The
        // last read is shorter when the division leaves a rest.
        for (std::size_t at = 0; at < bytes.size(); at += readSize) {
            const std::size_t part = std::min(readSize, bytes.size() - at);
            out.push_back(static_cast<std::uint8_t>(part));
            out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + part));
        }
        return out;
    };
    // Two frames back to back, 12 + 8 = 20 and 8 bytes. With reads of 200 both arrive in a single
    // read of 28; with reads of 5 they arrive as five reads of 5 and one of 3, and both headers
    // are split between reads.
    Bytes two = frame(1, "join request");
    const Bytes empty = frame(2, "");
    two.insert(two.end(), empty.begin(), empty.end());
    Write("network_frames", "stream_merged", stream(0, two, 200));
    Write("network_frames", "stream_split", stream(2, two, 5));
    Bytes hostile = frame(3, "ok");
    // A bare header with message 9 and the length 0x7FFFFFFF, the largest 32-bit integer, and no
    // payload behind it. A reader that adds the 8 header bytes in 32 bits would overflow. The
    // valid frame before it must still be delivered.
    hostile.insert(hostile.end(), {9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
    Write("network_frames", "stream_hostile_length", stream(4, hostile, 7));
    Bytes datagram{1};
    const Bytes announcement = frame(0, "session announcement");
    datagram.insert(datagram.end(), announcement.begin(), announcement.end());
    Write("network_frames", "datagram", datagram);
    // Sealed: selector 3 + 4 puts the secret in front of the datagram, 3 alone leaves it off.
    const Bytes secret{0x5E, 0xC2, 0xE7, 0x01, 0x23, 0x45, 0x67, 0x89};
    const Bytes ping = frame(17, "ping");
    // Both seeds hold the same bytes after the selector, the eight of the secret and then the
    // ping. Selector 7 gives the sealed form, and 3 offers the same input to the sealed socket as
    // a datagram without it.
    for (const std::uint8_t selector : {std::uint8_t{7}, std::uint8_t{3}}) {
        Bytes sealed{selector};
        sealed.insert(sealed.end(), secret.begin(), secret.end());
        sealed.insert(sealed.end(), ping.begin(), ping.end());
        Write("network_frames", selector == 7 ? "sealed_datagram" : "unsealed_to_sealed", sealed);
    }
}

// ---- network messages ------------------------------------------------------------------

// Selector bytes of fuzz/network_messages.cpp: family, message of the family, source (bit 4:
// the bound peer's own ID in the first word), then the payload.
void WriteNetworkMessageSeeds() {
    auto seed = [](const char* name, std::uint8_t family, std::uint8_t message, std::uint8_t source,
                   const Bytes& payload) {
        // Adds the three selector bytes in front of a payload; every seed of this target goes
        // through here, so the calls below read as name, family, message, source and payload.
        Bytes bytes{family, message, source};
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        Write("network_messages", name, bytes);
    };
    auto text = [](Bytes& out, const std::string& value) {
        // Strings end with a zero byte and have no length in front, so an empty string is a single
        // zero byte, as at the start of the join request.
        out.insert(out.end(), value.begin(), value.end());
        out.push_back(0);
    };
    auto record = [&](std::uint32_t id, bool host, const std::string& name) {
        Bytes out;
        // A player record: a 4-byte id, a host flag of one byte, 16 address bytes of which the
        // last eight are zero, and the name with its terminator. "joiner" gives 4 + 1 + 16 + 7 =
        // 28 bytes.
        PutU32(out, id);
        out.push_back(host ? 1 : 0);
        const std::uint8_t address[16] = {2, 0, 0x0B, 0xB8, 127, 0, 0, 1};
        out.insert(out.end(), address, address + 16);
        text(out, name);
        return out;
    };
    Bytes join;
    text(join, "");
    const Bytes joiner = record(0, false, "joiner");
    join.insert(join.end(), joiner.begin(), joiner.end());
    seed("join_request", 0, 0, 2, join);
    Bytes group;
    // The first word is 0 in the payloads sent with source 16 or 17: these have bit 4 set, and the
    // target then puts the bound peer's own ID there. Without that, the message would be refused
    // as coming from someone else before its other fields are looked at.
    PutU32(group, 0);
    PutU32(group, 500);
    text(group, "team");
    PutU32(group, 1);
    seed("group_created", 1, 0, 16, group);
    Bytes destroy;
    PutU32(destroy, 0);
    PutU32(destroy, 500);
    seed("group_destroyed", 1, 1, 16, destroy);
    Bytes message;
    PutU32(message, 0);
    PutU32(message, 1);
    text(message, "hello");
    // One payload serves both directions, family 2 towards the host and family 5 towards a client,
    // so the two handlers are tried with identical bytes. The binary data message below is used
    // the same way.
    seed("text_to_host", 2, 0, 16, message);
    seed("text_to_client", 5, 0, 16, message);
    Bytes data;
    PutU32(data, 0);
    PutU32(data, 1);
    PutU32(data, 7);
    // The length of the bytes that follow; it must stay equal to the number of letters added after
    // it, three here.
    PutU32(data, 3);
    data.insert(data.end(), {'a', 'b', 'c'});
    seed("data_to_host", 2, 1, 16, data);
    seed("data_to_client", 5, 1, 16, data);
    Bytes keys;
    PutU32(keys, 0);
    // Twelve copies of the byte 1 after the ID word, 16 bytes in all; this overload of insert
    // takes a count and a value, not a range.
    keys.insert(keys.end(), 12, 1);
    seed("keyboard", 3, 1, 17, keys);
    Bytes id;
    PutU32(id, 0);
    seed("ping_reply", 3, 4, 17, id);
    seed("client_ready", 3, 3, 16, id);
    Bytes removal;
    PutU32(removal, 1);
    PutU32(removal, 1);
    seed("object_removed", 3, 0, 0, removal);
    seed("player_record", 4, 0, 0, record(40, false, "newcomer"));
    seed("player_left", 4, 1, 0, record(40, false, "newcomer"));
    Bytes level;
    text(level, "Level1");
    seed("level_name", 7, 0, 1, level);
    seed("ping", 7, 1, 1, id);
    seed("object_sync", 6, 2, 1, removal);
}

// ---- physics records -----------------------------------------------------------------

// The physics target's first byte picks its reader: 0 engine, 1 one object, 2 force slots;
// plus 3 for the record version before the constant force's mode.
void WritePhysicsSeeds() {
    // Added to a reader number to ask for the shorter record form, so the object reader 1 becomes
    // 1 + 3 = 4.
    constexpr std::uint8_t kVersion2 = 3;
    using namespace Physics2D;
    {
        PhysicsEngine engine;
        engine.SetAccuracy(150);
        std::vector<int> ids;
        // Four bodies with masses 1 to 4, the numbers 0 to 3 as their second argument, and
        // positions one unit apart. The forces and joints below refer to them through the ids
        // collected here, since the engine chooses the numbers.
        for (int kind = 0; kind < 4; ++kind) {
            Core::SmartPointer<RigidBody> body(
                new RigidBody(MassProperties(1.0f + kind, 2.0f, Math::Point2D(0.1f, 0.0f)), kind, nullptr, nullptr, nullptr));
            body->SetPosition(Math::Point2D(float(kind), 1.0f));
            ids.push_back(engine.AddRigidBody(body));
        }
        std::uint32_t index = 0;
        engine.AddRigidBodyForce(ids[0], new GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f), index);
        engine.AddRigidBodyForce(ids[1], new DragForce(0.5f, 0.1f), index);
        engine.AddRigidBodyForce(ids[1], new ConstantForce(Math::Vector2D(1.0f, 0.0f), 2.0f), index);
        // Takes out the drag force, the first that body 1 was given, and leaves the constant force
        // added after it. The "forces" seed further down saves this same body, so its force slots
        // are recorded after a removal.
        engine.RemoveRigidBodyForce(ids[1], 0);
        // A torque and a push at a point: each kind of constant force with its mode.
        Core::SmartPointer<ConstantForce> torque(new ConstantForce(Math::Vector2D(3.0f, 3.0f), 0.0f));
        // Kept in a smart pointer because the same force is written again on its own below, for
        // the torque seeds. Its mode is set before the engine gets it.
        torque->SetMode(ConstantForce::ModeTorque);
        engine.AddRigidBodyForce(ids[2], torque, index);
        Core::SmartPointer<ConstantForce> atPoint(new ConstantForce(Math::Vector2D(0.0f, 2.0f), 0.0f));
        atPoint->SetMode(ConstantForce::ModeForceAtPoint);
        atPoint->SetPosition(Math::Point2D(2.5f, 1.0f));
        engine.AddRigidBodyForce(ids[2], atPoint, index);
        // Six joints, one of each kind, which the check after loading counts. The hinge has to
        // stay second, because the "hinge" seed takes it as GetJoints()[1].
        engine.AddJoint(ids[0], ids[1], new JointNail(Math::Point2D(0.5f, 1.0f), 0.5f));
        engine.AddJoint(ids[1], ids[2], new JointHinge(Math::Point2D(1.5f, 1.0f), 30.0f, 0.5f));
        engine.AddJoint(ids[2], 0, new JointSpring(Math::Point2D(2.0f, 2.0f), Math::Vector2D(0.0f, 1.0f), 50.0f, 2.0f, 0.5f));
        engine.AddJoint(ids[3], ids[2], new JointSlider(Math::Vector2D(1.0f, 0.0f), 0.5f));
        engine.AddJoint(ids[3], 0, new JointFixed(0.7f));
        engine.AddJoint(ids[0], ids[3], new JointAngularMotor(1.0f, 5.0f));
        // One full step, both halves with the same time, so that the engine is saved with values
        // from a running simulation and not just as it was set up.
        engine.Update(1.0f / 60.0f);
        engine.PostCollisionUpdate(1.0f / 60.0f);
        // A body added and removed again right before saving: the engine has then handed out an id
        // that no living body holds, and the record must cope with that gap.
        const int spare = engine.AddRigidBody(new RigidBody(MassProperties(1.0f, 1.0f, Math::Point2D()), 0, nullptr, nullptr, nullptr));
        engine.RemoveRigidBody(spare);
        Core::MemoryFile world;
        engine.Save(world);
        Write("physics_records", "engine", WithReader(0, world));
        // A seed the reader refuses would leave the fuzzer only the refusal paths.
        PhysicsEngine loaded;
        Core::MemoryFile worldIn(world.GetData(), world.GetSize());
        // Reads the bytes back through a new file and a new engine. The number 6 is the count of
        // AddJoint calls above and has to change with them. Only g_Failed is set here; the seed
        // has been written already and the others still follow.
        if (!loaded.LoadRecord(worldIn) || loaded.GetJoints().size() != 6) {
            std::fprintf(stderr, "the physics engine seed does not load\n");
            g_Failed = true;
        }

        Core::MemoryFile body;
        body.WriteObject(engine.GetRigidBody(ids[1]).Get());
        Write("physics_records", "body", WithReader(1, body));
        Core::MemoryFile joint;
        joint.WriteObject(engine.GetJoints()[1].Get());
        Write("physics_records", "hinge", WithReader(1, joint));
        Core::SmartPointer<Contact> contact(new Contact(Math::Point2D(1.0f, 0.0f), Math::Vector2D(0.0f, 1.0f),
                                                        Math::Point2D(1.0f, 0.5f), Math::Point2D(), 0.1f, 0.2f, 0.5f, true));
        Core::MemoryFile contactRecord;
        contactRecord.WriteObject(contact.Get());
        Write("physics_records", "contact", WithReader(1, contactRecord));
        Core::MemoryFile forces;
        engine.GetRigidBody(ids[1])->GetForces().Save(forces);
        Write("physics_records", "forces", WithReader(2, forces));
        Core::MemoryFile kinds;
        engine.GetRigidBody(ids[2])->GetForces().Save(kinds);
        Write("physics_records", "constant-force-kinds", WithReader(2, kinds));
        Core::MemoryFile torqueRecord;
        torqueRecord.WriteObject(torque.Get());
        Write("physics_records", "torque", WithReader(1, torqueRecord));
        // The same force as the build before the mode wrote it: the mode is its record's
        // last field, and that build wrote none.
        const Bytes torqueBytes = BytesOf(torqueRecord);
        Bytes earlier{static_cast<std::uint8_t>(1 + kVersion2)};
        // Drops the last four bytes, the mode. The size test keeps end() - 4 from pointing before
        // the beginning when a record is that short; the seed would then be its selector alone.
        if (torqueBytes.size() > 4) earlier.insert(earlier.end(), torqueBytes.begin(), torqueBytes.end() - 4);
        Write("physics_records", "torque-version-2", earlier);
    }
    // A static call, since these settings are not part of one engine. It comes after the block in
    // which both engines are destroyed, and gives the later writer that makes a physics engine the
    // usual values.
    PhysicsSettings::Restore();
}

// ---- sound files and jukebox records ------------------------------------------------------

// The sound target's input is the whole file: the readers tell WAV from Ogg by its bytes.
void WriteSoundSeeds() {
    using namespace AudioTest;
    const auto tone = Tone({440.0}, 8000, 400);
    Write("sound_files", "mono16.wav", ToneWav(tone, 1, 8000));
    FormatFields extensible;
    // Tag 0xFFFE marks a WAVE format whose real sample type stands in a sub-format further on.
    // That form of the chunk is 40 bytes long, and the mask 0x3 names the front left and right
    // speakers for the two channels.
    extensible.tag = 0xFFFE;
    extensible.channels = 2;
    extensible.mask = 0x3;
    extensible.size = 40;
    // An unrelated chunk of three bytes stands between format and data. RIFF pads a chunk of odd
    // length to an even one, so a reader that moves on by the stated size alone looks for the data
    // one byte too early.
    Write("sound_files", "extensible_stereo.wav",
          WavBuilder()
              .Format(extensible)
              .Chunk("LIST", Bytes{'a', 'b', 'c'})
              .Chunk("data", SampleBytes(Tone({440.0, 550.0}, 8000, 100)))
              .Build());
    Bytes floatBody = FormatBody(extensible);
    // The sub-format starts after 16 bytes of basic fields, 2 for the extension size, 2 for the
    // valid bits and 4 for the mask: byte 24. Changing its first byte is enough to turn PCM into
    // float.
    floatBody[24] = 3;  // sub-format: IEEE float
    Write("sound_files", "extensible_float.wav",
          WavBuilder().Chunk("fmt ", floatBody).Chunk("data", Bytes(400, 0)).Build());
    FormatFields eight;
    eight.bits = 8;
    // The data comes before the format, so a reader cannot interpret it when it first meets it and
    // has to come back. It has an odd length, 301, and holds 128, which is silence in unsigned
    // 8-bit samples.
    Write("sound_files", "data_first_8bit.wav", WavBuilder().Chunk("data", Bytes(301, 128)).Format(eight).Build());
    Write("sound_files", "mono.ogg", EncodeOgg(Tone({440.0}, 8000, 4000), 1, 8000));
    Write("sound_files", "stereo.ogg", EncodeOgg(Tone({440.0, 660.0}, 11025, 3000), 2, 11025));
    // Joined links: the same layout twice, then a change of channel count and rate.
    Bytes joined = EncodeOgg(Tone({440.0}, 8000, 2000), 1, 8000, 0.4f, 1);
    const Bytes same = EncodeOgg(Tone({550.0}, 8000, 2000), 1, 8000, 0.4f, 2);
    const Bytes changed = EncodeOgg(Tone({440.0, 660.0}, 11025, 2000), 2, 11025, 0.4f, 3);
    joined.insert(joined.end(), same.begin(), same.end());
    joined.insert(joined.end(), changed.begin(), changed.end());
    Write("sound_files", "joined.ogg", joined);
    // The walk past the data: empty chunks, then zeros that end it.
    Bytes zeroTail = ToneWav(tone, 1, 8000);
    // Four chunks of 8 header bytes and no content, then 256 zeros. They are added after the file
    // was built, so the RIFF size at its front does not count these 288 bytes, and a walk over
    // empty chunks still has to move forward by the header each time.
    for (int i = 0; i < 4; ++i) zeroTail.insert(zeroTail.end(), {'J', 'U', 'N', 'K', 0, 0, 0, 0});
    zeroTail.resize(zeroTail.size() + 256, 0);
    Write("sound_files", "zero_tail.wav", zeroTail);
    FormatFields surround;
    surround.channels = 6;
    Write("sound_files", "plain_51.wav",
          WavBuilder().Format(surround).Chunk("data", SampleBytes(Tone({1, 2, 3, 4, 5, 6}, 8000, 50))).Build());
    Write("sound_files", "seven_channels.ogg",
          EncodeOgg(Tone({300, 500, 700, 900, 1100, 1300, 80}, 8000, 1000), 7, 8000));
    // Pages that end in junk holding a false page start; a damaged page the walk passes.
    Bytes junkTail = EncodeOgg(Tone({440.0}, 8000, 4000), 1, 8000);
    // Remembers where the real pages end. Nine bytes with a page signature inside are added first,
    // and the resize then fills up to 300 bytes of junk in total, 291 of them 0x5A.
    const std::size_t pagesEnd = junkTail.size();
    junkTail.insert(junkTail.end(), {0xA5, 'O', 'g', 'g', 'S', 0, 2, 0x7E, 0x13});
    junkTail.resize(pagesEnd + 300, 0x5A);
    Write("sound_files", "junk_tail.ogg", junkTail);
    Bytes damaged = EncodeOgg(Tone({440.0, 660.0}, 11025, 6000), 2, 11025);
    // Flips one bit in the middle of the file. The length and everything around it stay the same,
    // but the checksum that each Ogg page carries no longer fits the page hit.
    damaged[damaged.size() / 2] ^= 0x40;
    Write("sound_files", "damaged_page.ogg", damaged);
    // One file twice with one serial number: granules that go back, so the length is
    // counted by decoding.
    Bytes twice = EncodeOgg(Tone({440.0}, 8000, 3000), 1, 8000);
    // A copy is needed: inserting a vector's own range into itself is not allowed, because growing
    // it would invalidate the iterators being read.
    const Bytes again = twice;
    twice.insert(twice.end(), again.begin(), again.end());
    Write("sound_files", "same_serial_twice.ogg", twice);
}

// The jukebox target's first byte picks its record: 0 jukebox, 1 playlist. Without an
// engine a jukebox has no tracks, so its playlist entries are put in by hand.
void WriteJukeBoxSeeds() {
    Core::SmartPointer<Kelvane::JukeBox> jukeBox(new Kelvane::JukeBox());
    jukeBox->LoadTracks({"\\Resources\\Music\\a.ogg"});
    // The playlist is reached through a plain pointer obtained from the jukebox, so the jukebox
    // must live until the playlist has been written on its own below. It also has to exist before
    // SetCurrentPlaylist names it.
    Kelvane::Playlist* boss = jukeBox->AddPlaylist("Boss");
    Kelvane::Playlist::Entry entry;
    entry.path = "\\Resources\\Music\\a.ogg";
    entry.repeatCount = 2;
    boss->GetEntries().push_back(entry);
    jukeBox->SetCurrentPlaylist("Boss");
    jukeBox->SetShuffle(true);
    jukeBox->SetFadeTime(1.5f);
    Core::MemoryFile record;
    record.WriteObject(jukeBox.Get());
    Write("jukebox_records", "jukebox", WithReader(0, record));
    Core::MemoryFile playlist;
    playlist.WriteObject(boss);
    Write("jukebox_records", "playlist", WithReader(1, playlist));
}


// ---- game object records ---------------------------------------------------------------

// The game object target's first byte picks its reader: 0 saved record, 1 full network
// record, 2 per-tick record, 3 script values, 4 a sound's saved record, 5 its per-tick record.
void WriteGameObjectSeeds() {
    Core::SmartPointer<Kelvane::GameObject> object(new Kelvane::GameObject());
    object->SetName("Bird");
    object->SetPosition(Math::Point2D(1.0f, 2.0f));
    object->SetRotationAngle(30.0f);
    object->SetScripted(true);
    object->SetScriptName("Objects/Bird.lua");
    object->SetNetworkId(new Kelvane::NetObjectID(2, 9));
    Core::MemoryFile saved;
    object->Save(saved);
    Write("game_object_records", "saved", WithReader(0, saved));
    Core::MemoryFile full;
    object->NetworkSave(full);
    Write("game_object_records", "full", WithReader(1, full));
    Core::MemoryFile tick;
    object->NetworkSyncSend(tick);
    Write("game_object_records", "tick", WithReader(2, tick));
    Core::MemoryFile values;
    // The number of values that follow, five: a boolean, a number, a string, a table and a
    // function. Each is a type name and then its content, and the table adds the name "Point2D"
    // before its two doubles. The function has no content. "string" is spelled without the leading
    // t of the others, and the tags must stay as they are.
    values.WriteInt32(5);
    Core::WriteString(values, "tbool");
    values.WriteByte(1);
    Core::WriteString(values, "tnum");
    values.WriteDouble(2.5);
    Core::WriteString(values, "string");
    Core::WriteString(values, "x");
    Core::WriteString(values, "ttable");
    Core::WriteString(values, "Point2D");
    values.WriteDouble(1.0);
    values.WriteDouble(2.0);
    Core::WriteString(values, "tfun");
    Write("game_object_records", "values", WithReader(3, values));
    Core::SmartPointer<Kelvane::Sound> sound(new Kelvane::Sound("Sounds\\Bell.wav", 1, 20.0f, true, 0.25f, true));
    sound->SetName("Bell");
    sound->SetVolume(0.5f);
    Core::MemoryFile soundSaved;
    sound->Save(soundSaved);
    Write("game_object_records", "sound_saved", WithReader(4, soundSaved));
    Core::MemoryFile soundTick;
    sound->NetworkSyncSend(soundTick);
    Write("game_object_records", "sound_tick", WithReader(5, soundTick));
}

// ---- text records ----------------------------------------------------------------------

// The text target's first byte picks its reader: 0 saved record, 1 full network record,
// 2 per-tick record.
void WriteTextSeeds() {
    // One text is written in its three forms, the saved record, the full network record and the
    // per-tick record, with a selector for each. The HUD flag is set first so that it applies to
    // all of them.
    Core::SmartPointer<Kelvane::Text> text(new Kelvane::Text("Score: 10", "Fonts\\Title\\Title"));
    text->SetHUDObject(true);
    Core::MemoryFile saved;
    text->Save(saved);
    Write("text_records", "saved", WithReader(0, saved));
    Core::MemoryFile full;
    text->NetworkSave(full);
    Write("text_records", "full", WithReader(1, full));
    Core::MemoryFile tick;
    text->NetworkSyncSend(tick);
    Write("text_records", "tick", WithReader(2, tick));
}

// ---- tile map records ------------------------------------------------------------------

// The tile map target's first byte picks its reader: 0 saved record, 1 tile-map text.
void WriteTileMapSeeds() {
    Core::SmartPointer<Engine::TileBank> bank(new Engine::TileBank());
    bank->SetSlot(0x10, {{0x10, 0.5f}, {0x20, 0.25f}});
    Core::SmartPointer<Kelvane::TileMap> map(new Kelvane::TileMap(3, 2, bank));
    // The map is 3 wide and 2 high, and the two tiles stand at its outer columns, 0 and 2, in
    // different rows. The flip is applied to a cell that has a tile already; the other cells stay
    // as construction leaves them.
    map->SetTile(0, 1, Kelvane::TileBankEntry(1, 0));
    map->SetTile(2, 0, Kelvane::TileBankEntry(4, 11));
    map->SetTileFlipHorizontal(2, 0, true);
    map->SetHUDObject(true);
    Core::MemoryFile saved;
    map->Save(saved);
    Write("tile_map_records", "saved", WithReader(0, saved));

    // Another text form than kTileMapText, with other keywords and four numbers per cell. The
    // counts must fit what follows: two tiles, tile 1 with two entries in each of its lists, and
    // three cells inside the 4 x 2 map.
    const std::string text = "W: 4\nH: 2\nDim: 16\nTiles count:2\n\n"
                             "#Tile 0\nPos:2 0\nCnt: 1\nDurations: 1\nFrame tiles: 0\nIds:0\n\n"
                             "#Tile 1\nPos:1 0\nCnt: 2\nDurations: 0.5 0.25\nFrame tiles: 1 0\nIds:0 0\n\n"
                             "Cells count:3\n(0,0,1,0)\n(1,0,2,0)\n(3,1,1,0)\n";
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    auto writeText = [](const char* name, const std::string& body) {
        // The text goes through a memory file just so that WithReader can put the selector in
        // front, unlike the collision map text, whose seeds are the bare text.
        Core::MemoryFile file;
        file.Write(body.data(), body.size());
        Write("tile_map_records", name, WithReader(1, file));
    };
    writeText("text_lf", text);
    writeText("text_crlf", crlf);
}

// ---- layers ----------------------------------------------------------------------------

void WriteLayerSeeds() {
    Core::SmartPointer<Kelvane::Layer> layer(new Kelvane::Layer(2.0f, false));
    layer->SetName("Ground");
    layer->SetScale(2.0f, 1.0f);
    layer->SetCollisionProperties(Math::Point2D(-10.0f, 0.0f), 2000, 600);
    Core::SmartPointer<Kelvane::GameObject> a(new Kelvane::GameObject());
    Core::SmartPointer<Kelvane::GameObject> b(new Kelvane::GameObject());
    Core::SmartPointer<Kelvane::GameObject> c(new Kelvane::GameObject());
    a->SetName("Bird");
    b->SetName("Bird");
    c->SetName("Tree");
    layer->AddGameObject(a.Get());
    layer->AddGameObject(b.Get());
    // Stands between the changes on purpose: the first two objects have been through an update,
    // while the third is added and the second removed after it. The layer is saved without another
    // update, so the record also covers changes that are only just made. Two of the objects share
    // a name.
    layer->Update(0.0f);
    layer->AddGameObject(c.Get());
    layer->RemoveGameObject(*b);
    Core::MemoryFile saved;
    saved.WriteObject(layer.Get());
    Write("layer_records", "layer", BytesOf(saved));
    // Comes after the record is written, while the smart pointers still hold the three objects.
    layer->TearDown();

    // The number forms a reader has to accept: blanks around commas, a negative fraction, and an
    // exponent, 3e2 for 300. The first section ends its lines with LF and the second with CR LF,
    // so both occur within one file.
    const std::string text = "Segments\n2\n0,0,100,0,1,7\n-5.5 , 2 , 3e2 , 4 , 300 , 9\n"
                             "Circles\r\n1\r\n10,20,5,2,3\r\n";
    Write("static_collision_text", "layer_text", Bytes(text.begin(), text.end()));
}

void WriteLevelSeeds() {
    Core::SmartPointer<Kelvane::Level> level(new Kelvane::Level());
    level->SetName("Stage");
    level->SetClearBackBuffer(true);
    Core::SmartPointer<Kelvane::Layer> ground(new Kelvane::Layer(0.0f, false));
    Core::SmartPointer<Kelvane::Layer> sky(new Kelvane::Layer(-5.0f, false));
    level->AppendLayer(*ground);
    level->AppendLayer(*sky);
    Core::SmartPointer<Kelvane::GameObject> rock(new Kelvane::GameObject());
    rock->SetName("Rock");
    ground->AddGameObject(rock.Get());
    Core::SmartPointer<Kelvane::Camera> camera(new Kelvane::Camera());
    sky->AddGameObject(camera.Get());
    level->FrameUpdate(0.0f);
    Core::SmartPointer<Kelvane::Viewport> viewport(new Kelvane::Viewport(0, 0, 400, 300));
    // The camera is in a layer of the level and is also named by the viewport, so the level's
    // record reaches it by two paths and the second has to lead back to the same object.
    viewport->SetCamera(camera.Get());
    level->AppendViewport(*viewport);
    level->SetJukeBox(new Kelvane::JukeBox());
    Core::MemoryFile saved;
    saved.WriteObject(level.Get());
    Write("level_records", "level", BytesOf(saved));
    level->TearDown();
}

// ---- camera and viewport records ------------------------------------------------------

// The first byte picks the reader of an object stream: 0 a camera, 1 a viewport, 2 any
// object followed by the active listener's reference.
void WriteCameraViewportSeeds() {
    Core::SmartPointer<Kelvane::Camera> camera(new Kelvane::Camera(60.0f));
    camera->SetName("Eye");
    camera->SetPosition(Math::Point2D(100.0f, 50.0f));
    Core::MemoryFile cameraRecord;
    cameraRecord.WriteObject(camera.Get());
    Write("camera_viewport_records", "camera", WithReader(0, cameraRecord));

    Core::SmartPointer<Kelvane::Viewport> viewport(new Kelvane::Viewport(0, 0, 400, 300));
    viewport->SetName("Main");
    viewport->SetCamera(camera.Get());
    viewport->SetClearColor(Math::Color(0.2f, 0.3f, 0.4f, 1.0f));
    viewport->SetBackground("Art\\sky.png");
    Core::MemoryFile viewportRecord;
    viewportRecord.WriteObject(viewport.Get());
    Write("camera_viewport_records", "viewport", WithReader(1, viewportRecord));

    Core::MemoryFile listener;
    listener.WriteObject(viewport.Get());
    // Follows the viewport in the same stream, in the order that reader 2 expects: first any
    // object, then the listener's reference.
    Kelvane::Camera::SaveActiveListener(listener);
    Write("camera_viewport_records", "listener", WithReader(2, listener));
}

// ---- state-machine records -------------------------------------------------------------

// The first byte picks the reader: 0 the test walker's whole record, 1 its first state's
// record alone. Machine seeds stand at several points of a run, and carry conditions for
// the steps after the load.
void WriteStateMachineSeeds() {
    using StateMachineFixture::Recorder;
    Recorder owner;
    StateMachineFixture::MachinePointer machine = StateMachineFixture::BuildWalker(&owner);
    // Each entry: the conditions of one step.
    const char* const steps[] = {"", "", "w", "", "", "", "", "", "", "j", "j", "j", "f", "u", "", "", "r", "r"};
    const std::uint8_t conditions[] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x7F};
    int step = 0;
    // The stops must rise and may not pass 18, the number of entries in `steps`. `step` is not
    // reset, so one machine runs on from stop to stop: stop 3 runs entries 1 and 2, the latter
    // with "w", and stop 12 runs entries 3 to 11, which end with three times "j".
    for (int stop : {0, 1, 3, 12, 14, 18}) {
        for (; step < stop; ++step) {
            owner.truths = steps[step];
            machine->UpdateWithOwner(1.0f / 60.0f);
        }
        Core::MemoryFile record;
        machine->Save(record);
        // Eight bytes behind the machine's record, outside it, so they are left in the input once
        // the machine has been loaded and can drive its next steps.
        record.Write(conditions, sizeof(conditions));
        Write("state_machine_records", "walker_" + std::to_string(stop), WithReader(0, record));
    }
    Core::MemoryFile leaf;
    machine->GetState(0)->Save(leaf);
    Write("state_machine_records", "leaf", WithReader(1, leaf));
}

// ---- sprites and sprite animations -----------------------------------------------------

// The sprite target's first byte picks its reader: 0 object stream of a sprite, 2 the same
// of record version 4, 1 per-tick record. The animation target's: 0 engine animation
// record, 1 a grid to cut.
void WriteSpriteSeeds() {
    const Core::SmartPointer<Renderer::ITexture> sheet(new TestSupport::FakeTexture(256, 64, "Hero\\walk.png"));
    // Six durations for a 4 x 2 grid, so the last two of the eight cells are unused; on the 256 x
    // 64 sheet a cell is 64 x 32. The loop from 1 to 4 leaves out the first and last frames.
    Core::SmartPointer<Kelvane::SpriteAnimation> walk(
        new Kelvane::SpriteAnimation(sheet, 4, 2, std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f, 0.1f, 0.3f}));
    walk->SetName("walk");
    walk->SetLoopStartingFrame(1);
    walk->SetLoopEndingFrame(4);
    Core::SmartPointer<Kelvane::SpriteAnimation> jump(new Kelvane::SpriteAnimation(sheet, 2, 1, {0.05f, 0.05f}));
    jump->SetName("jump");

    // A sprite showing its collision data: one segment and one circle.
    Collision2D::CollisionEngine collision;
    collision.AddLayer();
    Physics2D::PhysicsEngine physics;
    std::vector<Collision2D::CollisionActor*> actors{new Collision2D::CollisionActor()};
    auto* animation = new Collision2D::CollisionAnimation();
    auto* frame = new Collision2D::CollisionFrame();
    frame->AddLineSegment(Math::Point2D(0.0f, 0.0f), Math::Point2D(8.0f, 0.0f), 1, true);
    frame->AddCircle(Math::Point2D(2.0f, 3.0f), 4.0f, 2, true);
    animation->AddFrame(frame);
    actors[0]->AddAnimation(animation);
    Kelvane::GameServices services;
    services.collision = &collision;
    services.physics = &physics;
    services.collisionActors = &actors;
    // The services hold plain pointers to the three local objects above. They are installed before
    // the sprite is made and cleared after its block, so that nothing can reach these locals once
    // the function has returned.
    Kelvane::SetGameServices(services);
    {
        Core::SmartPointer<Kelvane::Sprite> sprite(new Kelvane::Sprite());
        sprite->SetAnimations({walk.Get(), jump.Get()});
        sprite->SetName("Hero");
        // The order counts: the list of animations first, then "jump" as number 1, then its frame
        // 1, the last of its two.
        sprite->SetCurrentAnimationIndex(1, false);
        sprite->SetCurrentFrameIndex(1, false);
        sprite->SetFlipHorizontal(true);
        sprite->Play(true);
        auto* object = new Collision2D::DynamicObject();
        object->AddCollisionData(actors[0], 0, 0);
        sprite->AddCollision(*object, 0);
        sprite->SetCollisionActorIndex(0);
        sprite->SetVisibleCollisionData(true);
        collision.Update(0.016f);
        sprite->FrameUpdate(0.016f);
        Core::MemoryFile saved;
        saved.WriteObject(sprite.Get());
        Write("sprite_records", "saved", WithReader(0, saved));
        // The same sprite as the build before the time into the frame wrote it.
        Core::MemoryFile earlier;
        // Set before the object is written, so that the whole stream is in the form one below the
        // version that brought the time into the frame. Selector 2 tells the target to read it
        // that way.
        earlier.SetRecordVersion(Core::File::kSpriteFrameTimeRecordVersion - 1);
        earlier.WriteObject(sprite.Get());
        Write("sprite_records", "saved-version-4", WithReader(2, earlier));
        Core::MemoryFile tick;
        sprite->NetworkSyncSend(tick);
        Write("sprite_records", "tick", WithReader(1, tick));
        // Detaches the collision object while the engine and the services are still in place; the
        // sprite itself is destroyed at the end of this block, before ClearGameServices.
        sprite->RemoveCollision();
    }
    Kelvane::ClearGameServices();
    Collision2D::DeleteCollisionAssets(actors);

    Core::MemoryFile record;
    walk->GetEngineAnimation()->Save(record);
    Write("sprite_animation_records", "record", WithReader(0, record));
    Core::MemoryFile grid;
    for (std::uint32_t value : {256u, 64u, 4u, 2u}) grid.WriteUInt32(value);
    grid.WriteByte(6);
    Write("sprite_animation_records", "grid", WithReader(1, grid));
    // A grid with 0 columns: a reader that divides the width of 256 by it without looking would
    // divide by zero. The grid before it is the ordinary case, 4 x 2 with 6 frames.
    Core::MemoryFile noColumns;
    for (std::uint32_t value : {256u, 64u, 0u, 2u}) noColumns.WriteUInt32(value);
    noColumns.WriteByte(3);
    Write("sprite_animation_records", "no_columns", WithReader(1, noColumns));
}

// ---- particle records ------------------------------------------------------------------

// The particle target's first byte picks its reader: 0 a particle system, 1 an emitter,
// each through the object stream.
void WriteParticleSeeds() {
    Core::SmartPointer<Kelvane::ParticleSystem> system(
        new Kelvane::ParticleSystem("spark.png", 6, 32.0f, Math::Vector2D(0.0f, -9.8f)));
    system->SetEmitter(new Kelvane::DiskEmitter(Math::Point2D(1.0f, 2.0f), 8.0f));
    system->SetParticleSpeed(2.0f, 5.0f);
    system->SetParticleLifeTime(0.1f, 0.3f);
    system->SetRotationMode(1);
    system->SetParticleRotationSpeed(-2.0f, 2.0f);
    // Five steps of 1/30 come to about 0.17, which lies inside the life times of 0.1 to 0.3, so
    // the system can be saved with some particles ended and others still under way.
    for (int step = 0; step < 5; ++step) system->FrameUpdate(1.0f / 30.0f);
    Core::MemoryFile saved;
    saved.WriteObject(system.Get());
    Write("particle_records", "system", WithReader(0, saved));
    Core::SmartPointer<Kelvane::ParticleSystem> bare(new Kelvane::ParticleSystem());
    Core::MemoryFile bareSaved;
    bareSaved.WriteObject(bare.Get());
    Write("particle_records", "bare_system", WithReader(0, bareSaved));

    const std::pair<const char*, Core::SmartPointer<Kelvane::ParticleEmitter>> emitters[] = {
        {"base", new Kelvane::ParticleEmitter()},
        {"point", new Kelvane::PointEmitter(Math::Point2D(1.0f, 1.0f), 45.0f, 135.0f)},
        {"line", new Kelvane::LineEmitter(Math::Point2D(0.0f, 0.0f), Math::Point2D(10.0f, 5.0f))},
        {"circle", new Kelvane::CircleEmitter(Math::Point2D(2.0f, 3.0f), 12.0f)},
        {"disk", new Kelvane::DiskEmitter(Math::Point2D(-2.0f, 3.0f), 6.0f)},
        {"rectangle", new Kelvane::RectangleEmitter(0.0f, 0.0f, 40.0f, 20.0f)},
        {"filled_rectangle", new Kelvane::FilledRectangleEmitter(5.0f, 5.0f, 10.0f, 10.0f)},
    };
    // One seed for each kind of emitter and one for the base class, named after the first half of
    // the pair, each in a stream of its own.
    for (const auto& emitter : emitters) {
        Core::MemoryFile record;
        record.WriteObject(emitter.second.Get());
        Write("particle_records", std::string("emitter_") + emitter.first, WithReader(1, record));
    }
}

// ---- replay data files ------------------------------------------------------------

void WriteReplaySeeds() {
    // The three frames differ in what they carry: the first has neither keyboard nor mouse marked,
    // the second has both and the third has the mouse without buttons. The third also has a
    // negative y, as a cursor outside the window gives.
    std::vector<Kelvane::ReplayFrame> frames(3);
    frames[0].mouse.x = 100;
    frames[0].mouse.y = 50;
    frames[0].dt = 1.0f / 60.0f;
    frames[1].hasKeyboard = true;
    frames[1].keyCodes = {0x25, 0x20};
    Input::KeyRecord held;
    held.pressed = held.held = 1;
    Input::KeyRecord released;
    released.up = 1;
    // Matched with the codes by position, 0x25 held and 0x20 released, so both lists need the same
    // length; the mouse buttons and their records below work the same way.
    frames[1].keyRecords = {held, released};
    frames[1].hasMouse = true;
    frames[1].mouseButtons = {0};
    frames[1].mouseRecords = {held};
    frames[1].mouse.x = 101;
    frames[1].dt = 0.02f;
    frames[2].hasMouse = true;
    frames[2].mouse.x = 120;
    frames[2].mouse.y = -1;
    frames[2].dt = 0.015f;
    Core::MemoryFile plain;
    Kelvane::WriteReplay(plain, frames, frames.size(), nullptr);
    Write("replay_file", "frames", BytesOf(plain));
    Kelvane::ReplayCheck check;
    check.startRandomState = 12345;
    check.endStateHash = 0x0123456789ABCDEFull;
    Core::MemoryFile checked;
    Kelvane::WriteReplay(checked, frames, frames.size(), &check);
    Write("replay_file", "checked", BytesOf(checked));
    Core::MemoryFile empty;
    // The third argument is the number of frames to write, so 0 gives a file without frames
    // although the vector holds three; its check block is still there.
    Kelvane::WriteReplay(empty, frames, 0, &check);
    Write("replay_file", "no_frame", BytesOf(empty));
    // As the game writes them: with the trailer, and with the digest of the snapshot the
    // recording started from; and as the build before the digest wrote them.
    Bytes sealedFirstFormat = BytesOf(checked);
    // A copy, so that the shared constant keeps its current version for the "paired_sealed" seed.
    // AppendSeal adds to the bytes it is given, and `checked` itself stays without a trailer.
    Kelvane::SealFormat firstFormat = Kelvane::kReplayDataSeal;
    firstFormat.version = Kelvane::kFirstSealVersion;
    Kelvane::AppendSeal(sealedFirstFormat, firstFormat);
    Write("replay_file", "checked_sealed", sealedFirstFormat);
    // Set only now because `check` is reused: the files written above must not contain the digest.
    check.hasSnapshotDigest = true;
    check.snapshotDigest = 0xFEDCBA9876543210ull;
    Core::MemoryFile paired;
    Kelvane::WriteReplay(paired, frames, frames.size(), &check);
    Bytes sealed = BytesOf(paired);
    Kelvane::AppendSeal(sealed, Kelvane::kReplayDataSeal);
    Write("replay_file", "paired_sealed", sealed);
}

// ---- saved games ----------------------------------------------------------------------

// The whole game saved on each of its levels (a window is needed: run under Xvfb).
void WriteSavedGameSeeds() {
    // Declared before the game and therefore destroyed after it, so whatever the scope sets up is
    // there for the game's whole life.
    Core::CoreScope core;
    std::unique_ptr<Kelvane::Game> game(SavedGameFixture::MakeGame());
    for (std::uint32_t level = 0; level < 3; ++level) {
        if (level != 0) {
            game->GoToLevel(level);
            // Runs one frame after the change of level, so the game is saved from within the new
            // level. Level 0 is saved as MakeGame leaves it, without a step.
            game->FrameStep(1.0f / 60.0f);
        }
        Bytes bytes;
        if (!Kelvane::SaveGameToBytes(*game, bytes)) {
            std::fprintf(stderr, "saved_game: level %u could not be saved\n", level);
            g_Failed = true;
            continue;
        }
        // Level 0 also in the form of files from before the trailer.
        if (level == 0) Write("saved_game", "level0_unsealed", bytes);
        // Changes `bytes` in place, which is why the form without a trailer has to be written
        // before it.
        Kelvane::AppendSeal(bytes, Kelvane::kSavedGameSeal);
        Write("saved_game", "level" + std::to_string(level), bytes);
    }
    game->Shutdown();
}

// Announcements as a host builds them, and the damaged forms a reader must drop.
void WriteNetworkDiscoverySeeds() {
    Kelvane::AnnouncementInfo info;
    info.hostAddress.SetIPv4(0x7F000001u);
    info.hostAddress.SetPort(4000);
    info.maxPlayers = 4;
    info.playerCount = 2;
    info.hasPassword = true;
    info.sessionName = "Cave";
    info.networkID = "Vardelune";
    Bytes announcement;
    Kelvane::BuildAnnouncement(info, announcement);
    Write("network_discovery", "announcement", announcement);
    // Keeps the first 29 bytes and clears the last four of them, 25 to 28, the length of the
    // session name: an announcement that stops right after its fixed part, with no name and no
    // identifier.
    Bytes bare(announcement.begin(), announcement.begin() + 29);
    for (int i = 25; i < 29; ++i) bare[i] = 0;
    Write("network_discovery", "bare", bare);
    Bytes oversized = announcement;
    // All four length bytes become 0xFF, which is 4294967295 in either byte order. Added to the 29
    // bytes before the name in 32 bits this wraps to 28, which would pass a check against the size
    // of the input.
    oversized[25] = 0xFF;
    oversized[26] = 0xFF;
    oversized[27] = 0xFF;
    oversized[28] = 0xFF;
    Write("network_discovery", "name_length_wraps", oversized);
    Bytes unterminated = announcement;
    // Takes off the last byte, the terminator of the identifier, so a reader that searches for the
    // end of the string would run past the input.
    unterminated.pop_back();
    Write("network_discovery", "unterminated_identifier", unterminated);
}

// Object messages as a host writes them; the first byte picks the handler of the target.
void WriteNetworkObjectSeeds() {
    Kelvane::NetObjectRegistry host;
    Core::SmartPointer<Kelvane::GameObject> a(new Kelvane::GameObject());
    Core::SmartPointer<Kelvane::GameObject> b(new Kelvane::GameObject());
    a->SetName("a");
    b->SetName("b");
    a->SetBaseNetworkName("A");
    b->SetBaseNetworkName("B");
    a->SetPositionXY(4.0f, 5.0f);
    Bytes created;
    host.CreateHostObject(*a, 1, 1, created);
    Bytes other;
    // The message made for the second object is not stored as a seed. The call is needed for its
    // effect on the registry, which then has two objects to put into the initial world.
    host.CreateHostObject(*b, 0, 2, other);
    Bytes state;
    host.WriteState(*a, state);
    Bytes world;
    host.WriteInitialWorld(world);
    Kelvane::NetworkFile reference;
    Kelvane::WriteNetworkObject(reference, a.Get());
    // Does the work of WithReader for data given as pointer and size, since the messages here are
    // byte vectors and a NetworkFile. The tags run from 0 to 4, one per handler.
    const auto tagged = [](std::uint8_t tag, const std::uint8_t* data, std::size_t size) {
        Bytes out{tag};
        out.insert(out.end(), data, data + size);
        return out;
    };
    Write("network_objects", "created", tagged(0, created.data(), created.size()));
    Write("network_objects", "state", tagged(1, state.data(), state.size()));
    Write("network_objects", "initial_world", tagged(2, world.data(), world.size()));
    Write("network_objects", "reference", tagged(3, reference.GetData(), reference.GetSize()));
    Write("network_objects", "removal", tagged(4, world.data(), world.size()));
    // Empties the registry while both objects are still alive, after the last message has been
    // built from it.
    host.ClearNetObjects();
}

// Runs the writers one after another in a single process. Those that change program-wide state,
// the collision limit, the physics settings and the game services, put it back themselves, and a
// new writer has to do the same or the seeds after it change. Returns 2 for a wrong call, 1 when
// something set g_Failed and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    g_Root = argv[1];
    WriteObjectSeeds();
    WriteTileBankSeeds();
    WriteImageSeeds();
    WriteIconSeeds();
    WriteRawSurfaceSeeds();
    WriteFontSeeds();
    WriteInputSeeds();
    WriteScriptNameSeeds();
    WriteShownTextSeeds();
    WriteCollisionSeeds();
    WriteGuiSeeds();
    WriteGuiRecordSeeds();
    WriteGuiTextRecordSeeds();
    WriteNetworkFrameSeeds();
    WriteNetworkMessageSeeds();
    WritePhysicsSeeds();
    WriteSoundSeeds();
    WriteJukeBoxSeeds();
    WriteGameObjectSeeds();
    WriteLayerSeeds();
    WriteLevelSeeds();
    WriteCameraViewportSeeds();
    WriteStateMachineSeeds();
    WriteSpriteSeeds();
    WriteTextSeeds();
    WriteTileMapSeeds();
    WriteParticleSeeds();
    WriteReplaySeeds();
    // Needs a window, unlike the writers before it. Standing this late, it leaves their seeds on
    // disk if the game cannot be started.
    WriteSavedGameSeeds();
    WriteNetworkDiscoverySeeds();
    WriteNetworkObjectSeeds();
    return g_Failed ? 1 : 0;
}
