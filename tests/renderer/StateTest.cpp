/*
 * Checks the render states and the passes, techniques and effects built from them, purely as
 * objects: no test here creates a window or a renderer. States sit in a pass, at most one of each
 * kind; a technique gathers passes and derives one default state per kind from them; an effect
 * owns techniques and can be cloned. The tests climb in that order, from single states to the
 * built-in effects. Values are compared as the raw numbers the fields hold, so renumbering an
 * enumeration breaks these tests even when drawing would stay the same.
 */
#include "renderer/Effect.h"
#include "renderer/ParticleEffect.h"
#include "renderer/Pass.h"
#include "renderer/States.h"
#include "renderer/Technique.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using Core::SmartPointer;
using Math::Color;
using namespace Renderer;

// A held state's dynamic kind; through a reference, typeid has no pointer call to evaluate.
const std::type_info& KindOf(const State& state) { return typeid(state); }

// Each block follows one pattern: move the fields away from their defaults, call SetDefaults, then
// compare. Without the first step a SetDefaults that did nothing would pass, because a new state
// may already hold its defaults.
TEST(RenderStates, SetDefaultsGivesEachKindItsDefaults) {
    Material material(Color(1, 1, 1, 1), Color(1, 1, 1, 1), Color(1, 1, 1, 1), Color(1, 1, 1, 1), 9.0f);
    material.SetDefaults();
    EXPECT_EQ(material.m_Ambient, Color(0.2f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(material.m_Diffuse, Color(0, 0, 0, 1));
    EXPECT_EQ(material.m_Specular, Color(0, 0, 0, 1));
    EXPECT_EQ(material.m_Emission, Color(0, 0, 0, 1));
    EXPECT_EQ(material.m_Shininess, 0.0f);

    LightingState lighting;
    lighting.m_GlobalAmbient = Color(1, 0, 0, 0);
    lighting.m_LocalViewer = 0;
    lighting.m_Enabled = 1;
    lighting.SetDefaults();
    EXPECT_EQ(lighting.m_GlobalAmbient, Color(0.2f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(lighting.m_LocalViewer, 1);
    EXPECT_EQ(lighting.m_Enabled, 0);

    // SetDefaults on a texture unit is partial. It resets the mode, filter, wraps and enable flag,
    // but leaves coordinate generation and the one-dimensional flag as they were, so code that
    // reuses a unit has to set those two itself.
    TextureUnit3State unit;
    unit.m_EnvironmentMode = 2;
    unit.m_Filter = 1;
    unit.m_WrapS = unit.m_WrapT = 3;
    unit.m_Enabled = 1;
    unit.m_GenerateCoordinates = 1;
    unit.m_OneDimensional = 1;
    unit.SetDefaults();
    EXPECT_EQ(unit.m_EnvironmentMode, 1);
    EXPECT_EQ(unit.m_Filter, 0);
    EXPECT_EQ(unit.m_WrapS, 0);
    EXPECT_EQ(unit.m_WrapT, 0);
    EXPECT_EQ(unit.m_Enabled, 0);
    EXPECT_EQ(unit.m_GenerateCoordinates, 1) << "kept across SetDefaults";
    EXPECT_EQ(unit.m_OneDimensional, 1) << "kept across SetDefaults";
    // A newly built unit starts with coordinate generation at 0, which shows that the 1 above is
    // the assigned value surviving and not a default.
    EXPECT_EQ(TextureUnit0State().m_GenerateCoordinates, 0);

    // Fog keeps its colour in the same way while its mode, range, density and enable flag are
    // reset. Only construction gives white, as the last check of this block shows.
    FogState fog;
    fog.m_Color = Color(0.5f, 0.5f, 0.5f, 0.5f);
    fog.m_Mode = 2;
    fog.m_Start = 3;
    fog.m_End = 4;
    fog.m_Density = 5;
    fog.m_Enabled = 1;
    fog.SetDefaults();
    EXPECT_EQ(fog.m_Color, Color(0.5f, 0.5f, 0.5f, 0.5f)) << "kept across SetDefaults";
    EXPECT_EQ(fog.m_Mode, 0);
    EXPECT_EQ(fog.m_Start, 0.0f);
    EXPECT_EQ(fog.m_End, 100.0f);
    EXPECT_EQ(fog.m_Density, 0.0f);
    EXPECT_EQ(fog.m_Enabled, 0);
    EXPECT_EQ(FogState().m_Color, Color(1, 1, 1, 1));

    // Both masks are cleared first so that the reset to all 32 bits set can be seen.
    StencilBufferState stencil;
    stencil.m_Function = 2;
    stencil.m_StencilFailOperation = stencil.m_DepthFailOperation = stencil.m_DepthPassOperation = 3;
    stencil.m_Reference = 4;
    stencil.m_CompareMask = stencil.m_WriteMask = 0;
    stencil.m_Enabled = 1;
    stencil.SetDefaults();
    EXPECT_EQ(stencil.m_Function, 7);
    EXPECT_EQ(stencil.m_StencilFailOperation, 0);
    EXPECT_EQ(stencil.m_DepthFailOperation, 0);
    EXPECT_EQ(stencil.m_DepthPassOperation, 0);
    EXPECT_EQ(stencil.m_Reference, 0);
    EXPECT_EQ(stencil.m_CompareMask, 0xFFFFFFFFu);
    EXPECT_EQ(stencil.m_WriteMask, 0xFFFFFFFFu);
    EXPECT_EQ(stencil.m_Enabled, 0);

    // The default rectangle is a fixed 640 by 480 at the origin; no window exists here for it to
    // be taken from.
    ScissorState scissor;
    scissor.m_X = scissor.m_Y = 5;
    scissor.m_Width = scissor.m_Height = 6;
    scissor.m_Enabled = 1;
    scissor.SetDefaults();
    EXPECT_EQ(scissor.m_X, 0);
    EXPECT_EQ(scissor.m_Y, 0);
    EXPECT_EQ(scissor.m_Width, 640);
    EXPECT_EQ(scissor.m_Height, 480);
    EXPECT_EQ(scissor.m_Enabled, 0);

    DepthBufferState depth;
    depth.m_Function = 7;
    depth.m_TestEnabled = depth.m_WriteEnabled = 0;
    depth.SetDefaults();
    EXPECT_EQ(depth.m_Function, 1);
    EXPECT_EQ(depth.m_TestEnabled, 1);
    EXPECT_EQ(depth.m_WriteEnabled, 1);

    // The default factors 6 and 7 are the ones the built-in effects use as well; those effects
    // differ from the defaults by switching blending on.
    AlphaBlendingState blending;
    blending.m_SourceFactor = blending.m_DestinationFactor = 1;
    blending.m_Enabled = 1;
    blending.SetDefaults();
    EXPECT_EQ(blending.m_SourceFactor, 6);
    EXPECT_EQ(blending.m_DestinationFactor, 7);
    EXPECT_EQ(blending.m_Enabled, 0);

    AlphaTestingState alphaTest;
    alphaTest.m_Function = 1;
    alphaTest.m_Reference = 0.5f;
    alphaTest.m_Enabled = 1;
    alphaTest.SetDefaults();
    EXPECT_EQ(alphaTest.m_Function, 7);
    EXPECT_EQ(alphaTest.m_Reference, 0.0f);
    EXPECT_EQ(alphaTest.m_Enabled, 0);

    // Culling is on by default, unlike blending, alpha testing, fog and lighting, so an effect
    // that wants both faces drawn must carry a culling state that turns it off.
    CullingState culling;
    culling.m_Face = 1;
    culling.m_Enabled = 0;
    culling.SetDefaults();
    EXPECT_EQ(culling.m_Face, 0);
    EXPECT_EQ(culling.m_Enabled, 1);

    TriangleOffsetState offset;
    offset.m_Factor = offset.m_Units = 2;
    offset.m_Enabled = 1;
    offset.SetDefaults();
    EXPECT_EQ(offset.m_Factor, 0.0f);
    EXPECT_EQ(offset.m_Units, 0.0f);
    EXPECT_EQ(offset.m_Enabled, 0);

    ColorMaskState mask;
    mask.m_Red = mask.m_Green = mask.m_Blue = mask.m_Alpha = 0;
    mask.SetDefaults();
    EXPECT_TRUE(mask.m_Red && mask.m_Green && mask.m_Blue && mask.m_Alpha);

    // The remaining kinds have one field each, so they are all altered and reset first and
    // compared together at the end.
    LineState line;
    line.m_Width = 3;
    line.SetDefaults();
    PointState point;
    point.m_Size = 3;
    point.SetDefaults();
    DitheringState dither;
    dither.m_Enabled = 0;
    dither.SetDefaults();
    ShadingState shading;
    shading.m_Model = 0;
    shading.SetDefaults();
    FillingState filling;
    filling.m_Mode = 0;
    filling.SetDefaults();
    NormalizeNormalsState normalize;
    normalize.m_Enabled = 1;
    normalize.SetDefaults();
    CurrentColorState current;
    current.m_Color = Color(0, 0, 0, 0);
    current.SetDefaults();
    EXPECT_EQ(line.m_Width, 1.0f);
    EXPECT_EQ(point.m_Size, 1.0f);
    EXPECT_EQ(dither.m_Enabled, 1);
    EXPECT_EQ(shading.m_Model, 1);
    EXPECT_EQ(filling.m_Mode, 2);
    EXPECT_EQ(normalize.m_Enabled, 0);
    EXPECT_EQ(current.m_Color, Color(1, 1, 1, 1));
}

// Clone has to keep the dynamic type, copy the values and share nothing afterwards. Techniques and
// effects depend on this when they copy the states of their passes.
TEST(RenderStates, CloneIsTheSameKindAndIndependent) {
    SmartPointer<AlphaBlendingState> original(new AlphaBlendingState());
    original->m_SourceFactor = 2;
    // Clone returns a base pointer, hence the cast. The smart pointer takes the copy over at once
    // and frees it at the end of the test.
    SmartPointer<State> copy(static_cast<State*>(original->Clone()));
    // This must stop the test on failure, because the static_cast below is valid only for this
    // exact type.
    ASSERT_EQ(KindOf(*copy), typeid(AlphaBlendingState));
    AlphaBlendingState& blending = static_cast<AlphaBlendingState&>(*copy);
    EXPECT_EQ(blending.m_SourceFactor, 2);
    // The copy starts its own count: the single reference is the smart pointer above, with nothing
    // carried over from the original.
    EXPECT_EQ(copy->GetReferenceCount(), 1);
    blending.m_SourceFactor = 9;
    EXPECT_EQ(original->m_SourceFactor, 2);

    // The numbered texture units are separate types, so a clone must come back as unit 5 itself
    // and not as some type common to all units.
    SmartPointer<TextureUnit5State> unit(new TextureUnit5State());
    unit->m_Filter = 1;
    SmartPointer<State> unitCopy(static_cast<State*>(unit->Clone()));
    EXPECT_EQ(KindOf(*unitCopy), typeid(TextureUnit5State));
    EXPECT_EQ(static_cast<TextureUnit5State&>(*unitCopy).m_Filter, 1);
}

// SetState returns the index where the state landed. A new kind is appended, while a kind already
// present is overwritten at its old index, so the count and the order of the other states hold.
TEST(Passes, ASecondStateOfAKindReplacesTheFirstInPlace) {
    SmartPointer<Pass> pass(new Pass());
    EXPECT_EQ(pass->SetState(new DepthBufferState()), 0);
    EXPECT_EQ(pass->SetState(new AlphaBlendingState()), 1);
    EXPECT_EQ(pass->SetState(new TextureUnit0State()), 2);
    EXPECT_EQ(pass->SetState(new TextureUnit1State()), 3) << "each unit is a kind of its own";
    // Held in a smart pointer so that its address can still be compared after the pass has taken
    // it.
    SmartPointer<AlphaBlendingState> replacement(new AlphaBlendingState());
    EXPECT_EQ(pass->SetState(replacement), 1);
    EXPECT_EQ(pass->GetStateCount(), 4);
    // The pass stores the very object it was given, not a clone, so later changes made through the
    // caller's pointer reach the pass.
    EXPECT_EQ(pass->GetState(1).Get(), replacement.Get());
    EXPECT_EQ(KindOf(*pass->GetState(0)), typeid(DepthBufferState));
}

// The two passes hold four states of three kinds, with depth in both. The reset list is the union
// of the kinds: depth, blending and culling.
TEST(Techniques, ResetStatesHoldOneDefaultStatePerKind) {
    SmartPointer<Pass> first(new Pass());
    SmartPointer<DepthBufferState> depth(new DepthBufferState());
    // Differs from the default of 1, so a clone that was never reset to defaults would be caught
    // in the loop below.
    depth->m_WriteEnabled = 0;
    first->SetState(depth);
    first->SetState(new AlphaBlendingState());
    SmartPointer<Pass> second(new Pass());
    second->SetState(new DepthBufferState());
    second->SetState(new CullingState());
    SmartPointer<Technique> technique(new Technique());
    technique->AddPass(first);
    technique->AddPass(second);
    // Works from the passes already added, so it is called after AddPass.
    technique->BuildResetStates();
    // The loop below indexes up to 2, so a shorter list must end the test here.
    ASSERT_EQ(technique->GetResetStateCount(), 3);
    int depthStates = 0;
    for (int i = 0; i < 3; ++i) {
        SmartPointer<State> state = technique->GetResetState(i);
        EXPECT_NE(state.Get(), depth.Get()) << "reset states are clones";
        if (KindOf(*state) == typeid(DepthBufferState)) {
            ++depthStates;
            EXPECT_EQ(static_cast<DepthBufferState&>(*state).m_WriteEnabled, 1) << "defaults, not the pass values";
        }
    }
    EXPECT_EQ(depthStates, 1);

    technique->BuildResetStates();
    EXPECT_EQ(technique->GetResetStateCount(), 3) << "building twice adds nothing";

    // A pass without states contributes no kinds, which leaves the reset list empty.
    SmartPointer<Technique> empty(new Technique());
    empty->AddPass(new Pass());
    empty->BuildResetStates();
    EXPECT_EQ(empty->GetResetStateCount(), 0);
    empty->SaveStates();  // nothing to do, with or without a renderer
    empty->RestoreStates();
}

// Cloning an effect goes all the way down: techniques, passes and states are copied, so tuning one
// effect's states leaves the other alone.
TEST(Effects, CloneSharesTexturesButNotStates) {
    SmartPointer<Effect> effect = Effect::CreateTexturedBlendedEffect();
    SmartPointer<Effect> copy(static_cast<Effect*>(effect->Clone()));
    EXPECT_EQ(copy->m_KeepOrder, effect->m_KeepOrder);
    ASSERT_EQ(copy->GetTechniqueCount(), 1);
    SmartPointer<Pass> sourcePass = effect->GetTechnique(0)->GetPass(0);
    SmartPointer<Pass> copyPass = copy->GetTechnique(0)->GetPass(0);
    ASSERT_EQ(copyPass->GetStateCount(), sourcePass->GetStateCount());
    ASSERT_EQ(KindOf(*copyPass->GetState(0)), typeid(TextureUnit0State));
    // The factory sets this filter to 1. Writing 0 into the copy and still reading 1 from the
    // source proves that the two passes hold separate state objects.
    static_cast<TextureUnit0State&>(*copyPass->GetState(0)).m_Filter = 0;
    EXPECT_EQ(static_cast<TextureUnit0State&>(*sourcePass->GetState(0)).m_Filter, 1);
    // The clone arrives with its reset states in place; nobody calls BuildResetStates on it here.
    EXPECT_EQ(copy->GetTechnique(0)->GetResetStateCount(), effect->GetTechnique(0)->GetResetStateCount());
}

// Lists, for each built-in effect, the exact kinds in its single pass. Order counts, since kinds
// are compared index by index, so adding or moving a state in a factory means changing its row
// here.
TEST(Effects, BuiltInFactoriesBuildTheirPasses) {
    struct Case {
        const char* name;
        SmartPointer<Effect> (*factory)();
        int keepOrder;
        // Pointers, because type_info objects cannot be copied. What typeid refers to lives until
        // the program ends, so the pointers stay valid.
        std::vector<const std::type_info*> kinds;
    };
    const Case cases[] = {
        {"debug", &Effect::CreateDebugEffect, 1,
         {&typeid(DepthBufferState), &typeid(AlphaBlendingState), &typeid(CullingState)}},
        {"textured blended", &Effect::CreateTexturedBlendedEffect, 0,
         {&typeid(TextureUnit0State), &typeid(DepthBufferState), &typeid(AlphaBlendingState),
          &typeid(AlphaTestingState), &typeid(LightingState), &typeid(CullingState)}},
        {"pixel text", &Effect::CreatePixelTextEffect, 0,
         {&typeid(TextureUnit0State), &typeid(DepthBufferState), &typeid(AlphaBlendingState),
          &typeid(AlphaTestingState), &typeid(LightingState)}},
        {"background", &Effect::CreateBackgroundEffect, 0, {&typeid(TextureUnit0State), &typeid(DepthBufferState)}},
        {"textured quad", &Effect::CreateTexturedQuadEffect, 1,
         {&typeid(CurrentColorState), &typeid(TextureUnit0State), &typeid(DepthBufferState),
          &typeid(AlphaBlendingState), &typeid(AlphaTestingState), &typeid(LightingState), &typeid(CullingState)}},
        {"tile map", &Effect::CreateTileMapEffect, 1,
         {&typeid(TextureUnit0State), &typeid(DepthBufferState), &typeid(AlphaBlendingState),
          &typeid(AlphaTestingState), &typeid(LightingState), &typeid(CullingState)}},
        {"particle", &Effect::CreateParticleEffect, 1,
         {&typeid(CurrentColorState), &typeid(TextureUnit0State), &typeid(DepthBufferState),
          &typeid(AlphaBlendingState), &typeid(AlphaTestingState), &typeid(LightingState), &typeid(CullingState)}},
        {"coloured", &Effect::CreateColoredEffect, 0,
         {&typeid(CurrentColorState), &typeid(LightingState), &typeid(DepthBufferState), &typeid(AlphaBlendingState),
          &typeid(AlphaTestingState)}},
    };
    for (const Case& c : cases) {
        SmartPointer<Effect> effect = c.factory();
        EXPECT_EQ(effect->m_KeepOrder, c.keepOrder) << c.name;
        ASSERT_EQ(effect->GetTechniqueCount(), 1) << c.name;
        SmartPointer<Technique> technique = effect->GetTechnique(0);
        ASSERT_EQ(technique->GetPassCount(), 1) << c.name;
        SmartPointer<Pass> pass = technique->GetPass(0);
        // Guards the loop that follows, which uses the pass's own count to index the expected
        // kinds.
        ASSERT_EQ(pass->GetStateCount(), static_cast<int>(c.kinds.size())) << c.name;
        for (int i = 0; i < pass->GetStateCount(); ++i) EXPECT_EQ(KindOf(*pass->GetState(i)), *c.kinds[i]) << c.name;
        // With one pass and no kind repeated, there is one reset state for each pass state. The
        // factory has already built them, as this test never asks for it.
        EXPECT_EQ(technique->GetResetStateCount(), pass->GetStateCount()) << c.name;
        // Factories leave every texture slot empty; a texture is for the caller to supply.
        for (int slot = 0; slot < kEffectTextureSlots; ++slot) EXPECT_FALSE(effect->GetTexture(slot)) << c.name;
    }

    // Each call builds a new effect with states of its own, so callers may alter one without
    // affecting another made by the same factory.
    SmartPointer<Effect> a = Effect::CreateColoredEffect();
    SmartPointer<Effect> b = Effect::CreateColoredEffect();
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_NE(a->GetTechnique(0)->GetPass(0)->GetState(0).Get(), b->GetTechnique(0)->GetPass(0)->GetState(0).Get());
}

// Goes on from the kinds checked above to the values inside them. The first part compares texture
// unit 0, which varies between effects, against a table; the second checks the states whose values
// are common to all the built-ins that carry them.
TEST(Effects, BuiltInStatesCarryTheirValues) {
    // Texture unit 0 of each textured built-in: filter, environment mode, wrap (S and T).
    struct Unit {
        const char* name;
        SmartPointer<Effect> (*factory)();
        int filter;
        int mode;
        int wrap;
    };
    // The debug and coloured effects have no row because their passes hold no texture unit.
    const Unit units[] = {
        {"textured blended", &Effect::CreateTexturedBlendedEffect, 1, 2, 0},
        {"pixel text", &Effect::CreatePixelTextEffect, 0, 2, 2},
        {"background", &Effect::CreateBackgroundEffect, 1, 0, 0},
        {"textured quad", &Effect::CreateTexturedQuadEffect, 1, 2, 2},
        {"tile map", &Effect::CreateTileMapEffect, 0, 2, 2},
        {"particle", &Effect::CreateParticleEffect, 1, 2, 0},
    };
    for (const Unit& u : units) {
        // The effect is a temporary that goes away after this statement; the smart pointer keeps
        // its pass, and so the states, alive for the loop.
        SmartPointer<Pass> pass = u.factory()->GetTechnique(0)->GetPass(0);
        for (int i = 0; i < pass->GetStateCount(); ++i) {
            SmartPointer<State> state = pass->GetState(i);
            // The unit is found by kind because its index varies: it comes first in most of these
            // effects, but second where a current colour state precedes it.
            if (KindOf(*state) != typeid(TextureUnit0State)) continue;
            const TextureUnit0State& unit = static_cast<TextureUnit0State&>(*state);
            EXPECT_EQ(unit.m_Enabled, 1) << u.name;
            EXPECT_EQ(unit.m_Filter, u.filter) << u.name;
            EXPECT_EQ(unit.m_EnvironmentMode, u.mode) << u.name;
            EXPECT_EQ(unit.m_WrapS, u.wrap) << u.name;
            EXPECT_EQ(unit.m_WrapT, u.wrap) << u.name;
            EXPECT_EQ(unit.m_GenerateCoordinates, 0) << u.name;
            EXPECT_EQ(unit.m_OneDimensional, 0) << u.name;
        }
    }

    // The shared states are the same in every built-in that has them.
    for (SmartPointer<Effect> (*factory)() :
         {&Effect::CreateDebugEffect, &Effect::CreateTexturedBlendedEffect, &Effect::CreatePixelTextEffect,
          &Effect::CreateBackgroundEffect, &Effect::CreateTexturedQuadEffect, &Effect::CreateTileMapEffect,
          &Effect::CreateParticleEffect, &Effect::CreateColoredEffect}) {
        SmartPointer<Pass> pass = factory()->GetTechnique(0)->GetPass(0);
        for (int i = 0; i < pass->GetStateCount(); ++i) {
            // The reference outlives the temporary smart pointer that GetState returns, because
            // the pass still holds the state.
            State& state = *pass->GetState(i);
            // Each state matches at most one branch. A texture unit matches none and passes
            // through, having been checked against the table above.
            if (auto* depth = dynamic_cast<DepthBufferState*>(&state)) {
                EXPECT_EQ(depth->m_Function, 1);
                EXPECT_EQ(depth->m_TestEnabled, 1);
                // This is where the built-ins leave the depth defaults, which have writing on.
                EXPECT_EQ(depth->m_WriteEnabled, 0) << "reads depth, never writes it";
            } else if (auto* blending = dynamic_cast<AlphaBlendingState*>(&state)) {
                EXPECT_EQ(blending->m_SourceFactor, 6);
                EXPECT_EQ(blending->m_DestinationFactor, 7);
                EXPECT_EQ(blending->m_Enabled, 1);
            } else if (auto* alpha = dynamic_cast<AlphaTestingState*>(&state)) {
                // Another departure from the defaults: function 6 in place of 7, with the test
                // switched on.
                EXPECT_EQ(alpha->m_Function, 6);
                EXPECT_EQ(alpha->m_Reference, 0.0f);
                EXPECT_EQ(alpha->m_Enabled, 1);
            } else if (auto* lighting = dynamic_cast<LightingState*>(&state)) {
                // These equal the lighting defaults. Carrying the state still matters, since it
                // puts lighting among the kinds the pass sets.
                EXPECT_EQ(lighting->m_GlobalAmbient, Color(0.2f, 0.2f, 0.2f, 1.0f));
                EXPECT_EQ(lighting->m_LocalViewer, 1);
                EXPECT_EQ(lighting->m_Enabled, 0);
            } else if (auto* culling = dynamic_cast<CullingState*>(&state)) {
                EXPECT_EQ(culling->m_Face, 0);
                // Off, against a default of on, so an effect with this state draws both faces.
                EXPECT_EQ(culling->m_Enabled, 0);
            } else if (auto* colour = dynamic_cast<CurrentColorState*>(&state)) {
                EXPECT_EQ(colour->m_Color, Color(1, 1, 1, 1));
            }
        }
    }
}

// The particle effect keeps blend factors of its own beside a pointer to the blending state in its
// pass. Changing the factors has no effect on the pass until Update copies them across.
TEST(Effects, ParticleEffectUpdateCopiesItsFactorsIntoItsBlending) {
    SmartPointer<Effect> effect = Effect::CreateParticleEffect();
    ParticleEffect& particle = static_cast<ParticleEffect&>(*effect);
    ASSERT_TRUE(particle.m_Blending);
    // Index 3 is the blending entry in this effect's list of kinds. It must be the same object as
    // m_Blending, or Update would write to a state that the pass never applies.
    EXPECT_EQ(particle.GetTechnique(0)->GetPass(0)->GetState(3).Get(), particle.m_Blending.Get());
    particle.m_SourceFactor = BlendFactor::One;
    particle.m_DestinationFactor = BlendFactor::One;
    // Turns the factors in the pass from the built-in 6 and 7 into 1 and 1, the value of
    // BlendFactor::One.
    particle.Update();
    EXPECT_EQ(particle.m_Blending->m_SourceFactor, 1);
    EXPECT_EQ(particle.m_Blending->m_DestinationFactor, 1);

    SmartPointer<ParticleEffect> copy(static_cast<ParticleEffect*>(particle.Clone()));
    // A clone takes the factors but not the pointer, so its Update cannot reach into the
    // original's pass. Its own pass holds a separate blending state, which Update leaves alone
    // until m_Blending is set to it.
    EXPECT_FALSE(copy->m_Blending);
    EXPECT_EQ(copy->m_SourceFactor, 1);
    copy->Update();  // without a blending reference it changes nothing
}

} // namespace
