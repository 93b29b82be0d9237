/*
 * Tests the process-wide session key store: setting, copying, checking and clearing. It also tests
 * that key bytes are wiped when a key is destroyed and that copies stay whole while another thread
 * writes. The store is shared by every test, so each test that uses it clears it first, and clears
 * it again at the end where the test leaves a key behind.
 */
#include "apoio.hpp"
#include "cripto/chave_sessao.hpp"

#include <gtest/gtest.h>

#include <new>
#include <thread>

namespace quintara {
namespace {

using teste::chave_de;

TEST(ChaveSessao, StoreCopyAndClear) {
    limpar_chave_sessao();
    EXPECT_FALSE(tem_chave_sessao());
    EXPECT_FALSE(obter_chave_sessao().has_value());

    definir_chave_sessao(chave_de(0xAB));
    EXPECT_TRUE(tem_chave_sessao());
    auto copia = obter_chave_sessao();
    ASSERT_TRUE(copia);
    EXPECT_EQ(copia->data()[0], 0xAB);
    EXPECT_EQ(copia->data()[31], 0xAB);

    definir_chave_sessao(chave_de(0x11));
    EXPECT_EQ(obter_chave_sessao()->data()[5], 0x11);
    EXPECT_EQ(copia->data()[5], 0xAB) << "a copy is the caller's own";

    limpar_chave_sessao();
    limpar_chave_sessao();  // clearing an empty store is fine
    EXPECT_FALSE(tem_chave_sessao());
}

TEST(ChaveSessao, KeyBytesAreWipedWhenTheKeyGoesAway) {
    // Constructs a key in a raw buffer and destroys it by hand, so the buffer can still be read
    // after the destructor has run.
    alignas(Chave) unsigned char espaco[sizeof(Chave)];
    Chave* chave = new (espaco) Chave(chave_de(0x5A));
    chave->~Chave();
    for (unsigned char byte : espaco) EXPECT_EQ(byte, 0);

    Chave destino = chave_de(0x77);
    // Assigning over an existing key takes the new value.
    destino = chave_de(0x01);
    EXPECT_EQ(destino.data()[0], 0x01);
}

TEST(ChaveSessao, ConcurrentUseKeepsAWholeKey) {
    limpar_chave_sessao();
    std::atomic<bool> rasgada{false};
    std::thread escritor([] {
        for (int i = 0; i < 2000; ++i) {
            definir_chave_sessao(chave_de(static_cast<std::uint8_t>(i)));
            // Clearing on every seventh step makes the reader also meet an empty store, and it
            // must not treat that as an error.
            if (i % 7 == 0) limpar_chave_sessao();
        }
    });
    std::thread leitor([&] {
        for (int i = 0; i < 2000; ++i) {
            if (auto c = obter_chave_sessao()) {
                // Every key written has all bytes equal, so a copy with differing bytes would mean
                // one read mixed two writes.
                for (std::size_t k = 1; k < TAMANHO_CHAVE; ++k) {
                    if (c->data()[k] != c->data()[0]) rasgada = true;
                }
            }
        }
    });
    escritor.join();
    leitor.join();
    EXPECT_FALSE(rasgada);
    limpar_chave_sessao();
}

}  // namespace
}  // namespace quintara
