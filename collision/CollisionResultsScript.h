// Result records as script tables, made by the game's script library constructors
// (CreateBRECT_C, CreateCIR_C, ...) and filled field by field. Each converter returns
// the stack position of the record's table, which is the only value it leaves on the
// stack, or -1 with nothing pushed for a null record.
#pragma once

struct lua_State;

namespace Collision2D {

class BRECT_C;
class ContactResult;
class DGEO_C;
class TMAP_C;
struct TMAP_DATA;
struct TMAP_DATA_BASE;

int PushBRECT_C(lua_State* state, const BRECT_C* record);
int PushCIR_C(lua_State* state, const ContactResult* record);
int PushLNS_C(lua_State* state, const ContactResult* record);
int PushDGEO_C(lua_State* state, const DGEO_C* record);
int PushTMAP_C(lua_State* state, const TMAP_C* record);
int PushTMAP_DATA_BASE(lua_State* state, const TMAP_DATA_BASE* record);
int PushTMAP_DATA(lua_State* state, const TMAP_DATA* record);

} // namespace Collision2D
