#include "host/teclas_retidas.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdint>

namespace quintara {
namespace {

GdkEventKey tecla_de(std::uint32_t tempo) {
    GdkEventKey tecla{};
    tecla.type = GDK_KEY_PRESS;
    tecla.time = tempo;
    tecla.keyval = GDK_KEY_space;
    return tecla;
}

// A key typed since the paste key is held; one from before it (the web view's second pass of a key
// its page left unhandled) is not, across the wrap of the X clock too. A key with no time is held
// whichever half of its range the clock is in.
TEST(TeclasRetidas, HoldsTheKeysTypedSinceTheHoldBeganOnly) {
    struct Caso {
        std::uint32_t desde;
        std::uint32_t tecla;
        bool retida;
    };
    const Caso casos[] = {
        {1000, 999, false},      {1000, 1000, true},       {1000, 5000, true},
        {0xFFFFFFF0, 5, true},   {5, 0xFFFFFFF0, false},   {GDK_CURRENT_TIME, 1, true},
        {GDK_CURRENT_TIME, 0xFFFFFFF0, true}, {1000, GDK_CURRENT_TIME, true},
        {0x90000000, GDK_CURRENT_TIME, true},
    };
    for (const auto& caso : casos) {
        TeclasRetidas teclas;
        teclas.reter(caso.desde);
        const GdkEventKey tecla = tecla_de(caso.tecla);
        EXPECT_EQ(teclas.guardar(&tecla), caso.retida) << caso.desde << " / " << caso.tecla;
        EXPECT_TRUE(teclas.retendo());
    }
}

// A paste's late answer (its deadline already past, another paste holding the keys since) does
// not end the other paste's hold.
TEST(TeclasRetidas, AnAnswerEndsOnlyTheHoldItWasMadeFor) {
    TeclasRetidas teclas(std::chrono::milliseconds(1));
    const unsigned primeira = teclas.reter(GDK_CURRENT_TIME);
    EXPECT_EQ(teclas.reter(GDK_CURRENT_TIME), primeira) << "already holding, the hold goes on";
    while (teclas.retendo()) g_main_context_iteration(nullptr, TRUE);

    const unsigned segunda = teclas.reter(GDK_CURRENT_TIME);
    EXPECT_NE(segunda, primeira);
    teclas.soltar(primeira);
    EXPECT_TRUE(teclas.retendo());
    teclas.soltar(segunda);
    EXPECT_FALSE(teclas.retendo());
}

}  // namespace
}  // namespace quintara
