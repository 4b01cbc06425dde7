/*
 * Turns collision records into Lua tables. Each Push function has a script constructor make the
 * table, overwrites its fields by name and cuts the stack back so that the table is the one value
 * left. Points, rectangles and arrays are built above that table and stored into it, so the
 * helpers take its absolute stack position, which later pushes do not shift. Arrays of records
 * call the Push function of their entries and hand the results to a script function that fills the
 * array. What the script gets are copies: later changes to a record do not show in its table.
 */
#include "collision/CollisionResultsScript.h"

#include "collision/ResultRecords.h"
#include "framework/script/LuaValues.h"
#include "framework/script/ScriptGlobals.h"

#include "lua.hpp"

namespace Collision2D {

namespace {

// Room for one field: the value and the auxiliaries a point or vector constructor uses.
constexpr int kFieldStack = 8;

// The record's table from its constructor, called protected. A failing constructor
// leaves its message where the table should be; storing a field into it then raises in
// the script that asked.
int MakeTable(lua_State* state, const char* constructor) {
    // Raises a Lua error when the stack cannot grow. Nested records come through here too, so each
    // level reserves its own room.
    luaL_checkstack(state, kFieldStack, "collision result table");
    ScriptEngine::CallGlobalProtected(state, constructor);
    return lua_gettop(state);
}

// lua_setfield pops the number, so the stack height is unchanged. `table` must not be a relative
// index, because the push would shift it.
void SetNumber(lua_State* state, int table, const char* name, lua_Number value) {
    lua_pushnumber(state, value);
    lua_setfield(state, table, name);
}

void SetPoint(lua_State* state, int table, const char* name, const Math::Point2D& p) {
    PushPoint2DToLua(state, p.x, p.y);
    lua_setfield(state, table, name);
}

void SetRectangle(lua_State* state, int table, const char* name, const KelRect& r) {
    lua_createtable(state, 0, 4);
    // The height is read before each number is pushed and is back to the same value after it is
    // stored, so it names the new table all four times.
    SetNumber(state, lua_gettop(state), "top", r.top);
    SetNumber(state, lua_gettop(state), "left", r.left);
    SetNumber(state, lua_gettop(state), "right", r.right);
    SetNumber(state, lua_gettop(state), "bottom", r.bottom);
    lua_setfield(state, table, name);
}

// target = {}; CreateArrayTable(target, the four values pushed by `pushValue`);
// table[name] = target. Leaves the stack as it found it.
template <class PushValue>
void SetFixedArray(lua_State* state, int table, const char* name, PushValue pushValue) {
    luaL_checkstack(state, 4 + 4 * kFieldStack, "collision result table");
    const int base = lua_gettop(state);
    // Positions after the pushes: base+1 target, base+2 function, base+3 target again, base+4 to
    // base+7 the four values.
    lua_newtable(state);
    ScriptEngine::GetGlobalProtected(state, "CreateArrayTable");
    lua_pushvalue(state, base + 1);
    for (int k = 0; k < 4; ++k) {
        pushValue(k);
        // A point or vector leaves only its table; keep the arguments in place.
        lua_settop(state, base + 3 + k + 1);
    }
    // The five arguments are the target and the four values. A failed call leaves a message, which
    // is popped, so the target is on top in both cases and is stored with whatever it received.
    if (lua_pcall(state, 5, 0, 0) != 0) lua_pop(state, 1);
    lua_setfield(state, table, name);
    lua_settop(state, base);
}

// target = {}; CreateArrayTableVar(target, one table per record); table[name] = target.
template <class Record, class PushRecord>
void SetVariableArray(lua_State* state, int table, const char* name, const std::vector<Record>& records,
                      PushRecord pushRecord) {
    const int base = lua_gettop(state);
    // The whole vector is converted, spare records included, so the script needs the record's
    // current counts to tell which entries are in use.
    const int count = static_cast<int>(records.size());
    // Every entry table is an argument of one call: make sure the stack can hold them
    // all, or raise in the caller rather than overflow.
    luaL_checkstack(state, count + 4 + kFieldStack, "collision result entries");
    lua_newtable(state);
    // Each converted entry leaves only its own table.
    for (const Record& record : records) pushRecord(state, &record);
    ScriptEngine::GetGlobalProtected(state, "CreateArrayTableVar");
    // Puts the function and a second reference to the target below the entries. With two records
    // the order becomes target, function, target, entry 1, entry 2, and the call takes three
    // arguments.
    lua_insert(state, base + 2);
    lua_pushvalue(state, base + 1);
    lua_insert(state, base + 3);
    if (lua_pcall(state, count + 1, 0, 0) != 0) lua_pop(state, 1);
    lua_setfield(state, table, name);
    lua_settop(state, base);
}

// Takes the base type, so contact, geometry and tile-map records share it.
void SetCommon(lua_State* state, int table, const COLLISION_C& record) {
    SetNumber(state, table, "id", record.id);
    SetPoint(state, table, "contactPosition", record.contactPosition);
    SetNumber(state, table, "contactOrientation", record.contactOrientation);
    SetNumber(state, table, "penetrationDistance", record.penetrationDistance);
}

// Circle and line-segment contacts differ just in the constructor named by the caller.
int PushContact(lua_State* state, const ContactResult* record, const char* constructor) {
    if (record == nullptr) return -1;
    const int t = MakeTable(state, constructor);
    SetCommon(state, t, *record);
    SetFixedArray(state, t, "contactPoint",
                  [&](int k) { PushPoint2DToLua(state, record->contactPoint[k].x, record->contactPoint[k].y); });
    SetFixedArray(state, t, "normal",
                  [&](int k) { PushVector2DToLua(state, record->normal[k].x, record->normal[k].y); });
    SetNumber(state, t, "numberOfIntersectedPoints", record->numberOfIntersectedPoints);
    SetNumber(state, t, "userId", record->userId);
    SetFixedArray(state, t, "myLineSegmentUserId", [&](int k) {
        // The cast makes the id signed: one with all 32 bits set reaches the script as -1, not
        // 4294967295.
        lua_pushnumber(state, static_cast<std::int32_t>(record->myLineSegmentUserId[k]));
    });
    SetFixedArray(state, t, "myCircleUserId",
                  [&](int k) { lua_pushnumber(state, static_cast<std::int32_t>(record->myCircleUserId[k])); });
    lua_settop(state, t);
    return t;
}

} // namespace

int PushBRECT_C(lua_State* state, const BRECT_C* record) {
    if (record == nullptr) return -1;
    const int t = MakeTable(state, "CreateBRECT_C");
    SetNumber(state, t, "id", record->id);
    SetRectangle(state, t, "rectangleIntersection", record->rectangleIntersection);
    SetPoint(state, t, "contactPosition", record->contactPosition);
    SetNumber(state, t, "contactOrientation", record->contactOrientation);
    lua_settop(state, t);
    return t;
}

int PushCIR_C(lua_State* state, const ContactResult* record) { return PushContact(state, record, "CreateCIR_C"); }
int PushLNS_C(lua_State* state, const ContactResult* record) { return PushContact(state, record, "CreateLNS_C"); }

int PushDGEO_C(lua_State* state, const DGEO_C* record) {
    if (record == nullptr) return -1;
    const int t = MakeTable(state, "CreateDGEO_C");
    SetCommon(state, t, *record);
    // PushLNS_C leaves one table per entry, which SetVariableArray counts on; its null case, which
    // would push nothing, cannot arise for an element of the vector.
    SetVariableArray(state, t, "lineSegments", record->lineSegments,
                     [](lua_State* s, const LNS_C* entry) { PushLNS_C(s, entry); });
    SetVariableArray(state, t, "circles", record->circles,
                     [](lua_State* s, const CIR_C* entry) { PushCIR_C(s, entry); });
    SetNumber(state, t, "currentLineSegmentsNumber", record->currentLineSegmentsNumber);
    SetNumber(state, t, "currentCirclesNumber", record->currentCirclesNumber);
    SetNumber(state, t, "deltaBuffer", record->deltaBuffer);
    SetNumber(state, t, "buffer_LineSegments", record->buffer_LineSegments);
    SetNumber(state, t, "buffer_Circles", record->buffer_Circles);
    lua_settop(state, t);
    return t;
}

// Used for the entries of `staticEntries`; PushTMAP_DATA sets the same five fields and adds
// position, normal and angle.
int PushTMAP_DATA_BASE(lua_State* state, const TMAP_DATA_BASE* record) {
    if (record == nullptr) return -1;
    const int t = MakeTable(state, "CreateTMAP_DATA_BASE");
    SetNumber(state, t, "id", record->id);
    SetNumber(state, t, "cellX", record->cellX);
    SetNumber(state, t, "cellY", record->cellY);
    SetNumber(state, t, "collisionSide", record->collisionSide);
    SetNumber(state, t, "hotSpotIndex", record->hotSpotIndex);
    lua_settop(state, t);
    return t;
}

int PushTMAP_DATA(lua_State* state, const TMAP_DATA* record) {
    if (record == nullptr) return -1;
    const int t = MakeTable(state, "CreateTMAP_DATA");
    SetNumber(state, t, "id", record->id);
    SetNumber(state, t, "cellX", record->cellX);
    SetNumber(state, t, "cellY", record->cellY);
    SetNumber(state, t, "collisionSide", record->collisionSide);
    SetNumber(state, t, "hotSpotIndex", record->hotSpotIndex);
    SetPoint(state, t, "position", record->position);
    // Built with the vector constructor, so SetPoint, which makes a point table, does not serve
    // here.
    PushVector2DToLua(state, record->normal.x, record->normal.y);
    lua_setfield(state, t, "normal");
    SetNumber(state, t, "zAngle", record->zAngle);
    lua_settop(state, t);
    return t;
}

int PushTMAP_C(lua_State* state, const TMAP_C* record) {
    if (record == nullptr) return -1;
    const int t = MakeTable(state, "CreateTMAP_C");
    SetCommon(state, t, *record);
    SetNumber(state, t, "deltaBuffer", record->deltaBuffer);
    // Unsigned, unlike the user ids of contacts: a count of -1 would show as 4294967295.
    SetNumber(state, t, "currentNewIdsNumber", static_cast<std::uint32_t>(record->currentNewIdsNumber));
    SetNumber(state, t, "currentStaticIdsNumber", static_cast<std::uint32_t>(record->currentStaticIdsNumber));
    SetNumber(state, t, "buffer_NewIds", static_cast<std::uint32_t>(record->buffer_NewIds));
    SetNumber(state, t, "buffer_StaticIds", static_cast<std::uint32_t>(record->buffer_StaticIds));
    SetVariableArray(state, t, "newEntries", record->newEntries,
                     [](lua_State* s, const TMAP_DATA* entry) { PushTMAP_DATA(s, entry); });
    SetVariableArray(state, t, "staticEntries", record->staticEntries,
                     [](lua_State* s, const TMAP_DATA_BASE* entry) { PushTMAP_DATA_BASE(s, entry); });
    lua_settop(state, t);
    return t;
}

} // namespace Collision2D
