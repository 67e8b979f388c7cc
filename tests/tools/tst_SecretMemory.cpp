// CRYPT's buffers for passwords, keys and plaintext leave nothing behind:
// every byte is zero by the time the memory goes back. The test catches the
// memory on its way out: sodium_free for SecretBuffer, the global operator
// delete for WipedBytes (both replaced in this program, then passed on).

#include "SecretBuffer.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <new>
#include <QTest>
#include <sodium.h>

namespace {

// The allocation a test watches, and what it held when it was released.
struct Watch
{
    const void* address = nullptr;
    std::size_t size = 0;
    bool released = false;
    bool allZero = false;
};

Watch g_watch;

void noteRelease(void* pointer)
{
    if (pointer == nullptr || pointer != g_watch.address)
        return;
    const auto* bytes = static_cast<const unsigned char*>(pointer);
    g_watch.released = true;
    g_watch.allZero = true;
    for (std::size_t i = 0; i < g_watch.size; ++i)
        if (bytes[i] != 0)
            g_watch.allZero = false;
}

void watch(const void* address, std::size_t size)
{
    g_watch = Watch{address, size, false, false};
}

} // namespace

// The program's own sodium_free: looks, then hands over to libsodium's.
extern "C" void sodium_free(void* pointer)
{
    noteRelease(pointer);
    using Free = void (*)(void*);
    static const auto next = reinterpret_cast<Free>(::dlsym(RTLD_NEXT, "sodium_free"));
    next(pointer);
}

// Replaced allocation functions, on malloc and free throughout so that
// every new meets its own delete.
void* operator new(std::size_t size)
{
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* pointer) noexcept
{
    noteRelease(pointer);
    std::free(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    noteRelease(pointer);
    std::free(pointer);
}

using vornik::crypt::SecretBuffer;
using vornik::crypt::WipedBytes;

class TestSecretMemory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(sodium_init() >= 0); }
    void secretBufferZeroedWhenFreed_data();
    void secretBufferZeroedWhenFreed();
    void shortenedSecretBufferWipesTheRest();
    void wipedBytesZeroedWhenFreed();
    void wipedBytesZeroedWhenResized();
};

void TestSecretMemory::secretBufferZeroedWhenFreed_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("shownSize");
    QTest::newRow("a password") << 40 << 40;
    QTest::newRow("one byte") << 1 << 1;
    QTest::newRow("1 MiB") << (1 << 20) << (1 << 20);
    // Wiped in full, not only to the length it shows.
    QTest::newRow("shortened") << 4096 << 5;
}

void TestSecretMemory::secretBufferZeroedWhenFreed()
{
    QFETCH(int, size);
    QFETCH(int, shownSize);
    {
        SecretBuffer buffer{static_cast<std::size_t>(size)};
        QVERIFY(buffer.valid());
        std::memset(buffer.data(), 0xa5, buffer.size());
        buffer.setSize(std::size_t(shownSize));
        buffer.data()[0] = 0x5a;
        watch(buffer.data(), std::size_t(size));
    }
    QVERIFY(g_watch.released);
    QVERIFY(g_watch.allZero);
}

void TestSecretMemory::shortenedSecretBufferWipesTheRest()
{
    // As after the r forms' quote removal: "pw" moved to the front, the
    // length cut to it; the old tail must not linger past it.
    SecretBuffer buffer(4);
    QVERIFY(buffer.valid());
    std::memcpy(buffer.data(), "\"pw\"", 4);
    std::memmove(buffer.data(), buffer.data() + 1, 2);
    buffer.setSize(2);
    QCOMPARE(buffer.view(), std::string_view("pw"));
    QCOMPARE(buffer.data()[2], 0);
    QCOMPARE(buffer.data()[3], 0);
    // Out of bounds is refused and keeps the length.
    buffer.setSize(5);
    QCOMPARE(buffer.size(), std::size_t(2));
}

void TestSecretMemory::wipedBytesZeroedWhenFreed()
{
    {
        WipedBytes bytes(70000);
        std::memset(bytes.data(), 0x3c, bytes.size());
        watch(bytes.data(), bytes.size());
    }
    QVERIFY(g_watch.released);
    QVERIFY(g_watch.allZero);
}

void TestSecretMemory::wipedBytesZeroedWhenResized()
{
    // Growing moves the bytes to new storage: the old storage is wiped, and
    // the bytes arrive whole.
    WipedBytes bytes(1000);
    std::memset(bytes.data(), 0x7e, bytes.size());
    watch(bytes.data(), bytes.size());
    bytes.resize(5000);
    QVERIFY(g_watch.released);
    QVERIFY(g_watch.allZero);
    QCOMPARE(bytes.data()[999], 0x7e);
    QCOMPARE(bytes.data()[1000], 0);
}

QTEST_GUILESS_MAIN(TestSecretMemory)
#include "tst_SecretMemory.moc"
