/*
 * Checks the disk probes against a fake sysfs tree in a temporary folder and against literal
 * mountinfo text. The fixture lays out dev/block/MAJOR:MINOR folders, each with an optional
 * dm/uuid file and a slaves folder of links to the devices below it, so sondar_criptografia can
 * walk a device stack. origem_da_raiz is fed mountinfo strings with a device number. One last test
 * runs the real probe on this host.
 */
#include "apoio.hpp"

#include "sistema/disco.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace quintara {
namespace {

class SysfsFalso : public ::testing::Test {
protected:
    std::filesystem::path bloco(const char* numero) { return raiz.caminho() / "dev" / "block" / numero; }
    std::filesystem::path dispositivo(const char* numero, const char* uuid = nullptr) {
        const auto pasta = bloco(numero);
        std::filesystem::create_directories(pasta);
        // The uuid gets a trailing newline, so the expected answers hold only if the probe
        // tolerates that newline.
        if (uuid) teste::escrever_arquivo(pasta / "dm" / "uuid", std::string(uuid) + "\n");
        return pasta;
    }
    void apoiar(const char* de_cima, const char* de_baixo) {
        std::filesystem::create_directories(bloco(de_cima) / "slaves");
        // slaves/LOWER links to the lower device's folder, which stacks the upper device on it;
        // linking a device to itself makes a cycle.
        std::filesystem::create_directory_symlink(bloco(de_baixo), bloco(de_cima) / "slaves" / de_baixo);
    }
    teste::PastaTemporaria raiz;
};

TEST_F(SysfsFalso, ReadsTheDeviceStack) {
    dispositivo("8:2");                                       // a plain partition
    dispositivo("253:0", "CRYPT-LUKS2-0123abcd-luks-root");   // root directly on LUKS
    dispositivo("253:1", "LVM-abcdef");                       // LVM ...
    dispositivo("253:2", "CRYPT-LUKS2-4567-luks");            // ... on LUKS
    apoiar("253:1", "253:2");
    dispositivo("253:3", "LVM-plain");                        // LVM on a plain partition
    apoiar("253:3", "8:2");
    dispositivo("253:4", "CRYPT-PLAIN-xyz");
    dispositivo("253:5", "LVM-loop");                         // a malformed loop ends
    apoiar("253:5", "253:5");

    // "1" when the device or any device below it has a CRYPT- uuid (253:1 through 253:2), "0" for
    // a stack without one, including the self-loop 253:5, which must end instead of recursing, and
    // "" for numbers with no folder (0:27, 9:9).
    const std::pair<dev_t, std::string> casos[] = {
        {makedev(8, 2), "0"},   {makedev(253, 0), "1"}, {makedev(253, 1), "1"}, {makedev(253, 3), "0"},
        {makedev(253, 4), "1"}, {makedev(253, 5), "0"}, {makedev(0, 27), ""},   {makedev(9, 9), ""},
    };
    for (const auto& [numero, esperado] : casos) {
        EXPECT_EQ(sondar_criptografia(raiz.caminho(), numero), esperado) << major(numero) << ":" << minor(numero);
    }
    // A root with no dev/block tree answers "" even for a device number that has a folder under
    // the other root.
    EXPECT_EQ(sondar_criptografia(raiz.caminho() / "nada", makedev(8, 2)), "");
}

TEST(Disco, FindsTheSourceOfTheRootMount) {
    const dev_t btrfs = makedev(0, 31);
    // A line is chosen by device 0:31 and mount point "/"; the source is the field after the fs
    // type that follows " - ", with \040 read as a space; in the rootfs case the later matching
    // line gives the answer.
    const std::pair<const char*, std::string> casos[] = {
        {"29 1 0:31 /@ / rw,relatime shared:1 - btrfs /dev/mapper/luks-4567 rw,ssd\n", "/dev/mapper/luks-4567"},
        {"29 1 0:31 /@ / rw - btrfs /dev/vda2 rw\n", "/dev/vda2"},                           // no optional field
        {"29 1 0:31 / / rw master:3 shared:2 - btrfs /dev/disco\\040um rw", "/dev/disco um"},  // escaped, no line end
        {"29 1 0:32 / / rw - btrfs /dev/vda2 rw\n", ""},                                     // another device
        {"30 29 0:31 /@home /home rw - btrfs /dev/vda2 rw\n", ""},                           // not "/"
        {"29 1 0:31 / / rw - btrfs\n", ""},                                                 // no source
        {"29 1 0:31 /\n\n", ""},
        {"1 0 0:31 / / rw - rootfs rootfs rw\n29 1 0:31 / / rw - btrfs /dev/vda3 rw\n", "/dev/vda3"},
        {"", ""},
    };
    for (const auto& [mountinfo, esperado] : casos) {
        EXPECT_EQ(origem_da_raiz(mountinfo, btrfs), esperado) << mountinfo;
    }
}

// The answer depends on the host, so any of the three values passes; only some other value fails.
TEST(Disco, RealProbeAnswersOnThisMachine) {
    const std::string resposta = sondar_criptografia_da_raiz();
    EXPECT_TRUE(resposta == "" || resposta == "0" || resposta == "1") << resposta;
}

}  // namespace
}  // namespace quintara
