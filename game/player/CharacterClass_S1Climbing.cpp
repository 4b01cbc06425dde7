// Vine climbing: not yet live (waits for the vine classes).
#include "game/player/CharacterClass_S1.h"
void CharacterClass_S1::ClimbUpdateV(float) {}
bool CharacterClass_S1::GroundToV(float) { return false; }
bool CharacterClass_S1::AirToV(float) { return false; }
bool CharacterClass_S1::LeaveV(float) { LeaveClimb(); return true; }
void CharacterClass_S1::ClimbUpdateVa(float) {}
bool CharacterClass_S1::GroundToVa(float) { return false; }
bool CharacterClass_S1::AirToVa(float) { return false; }
bool CharacterClass_S1::LeaveVa(float) { LeaveClimb(); return true; }
void CharacterClass_S1::ClimbUpdateVb(float) {}
bool CharacterClass_S1::GroundToVb(float) { return false; }
bool CharacterClass_S1::AirToVb(float) { return false; }
bool CharacterClass_S1::LeaveVb(float) { LeaveClimb(); return true; }
void CharacterClass_S1::ClimbUpdateVc(float) {}
bool CharacterClass_S1::GroundToVc(float) { return false; }
bool CharacterClass_S1::AirToVc(float) { return false; }
bool CharacterClass_S1::LeaveVc(float) { LeaveClimb(); return true; }
void CharacterClass_S1::ClimbUpdateVd(float) {}
bool CharacterClass_S1::GroundToVd(float) { return false; }
bool CharacterClass_S1::AirToVd(float) { return false; }
bool CharacterClass_S1::LeaveVd(float) { LeaveClimb(); return true; }
void CharacterClass_S1::ClimbUpdateVe(float) {}
bool CharacterClass_S1::GroundToVe(float) { return false; }
bool CharacterClass_S1::AirToVe(float) { return false; }
bool CharacterClass_S1::LeaveVe(float) { LeaveClimb(); return true; }
void CharacterClass_S1::ClimbEnter(float) {}
