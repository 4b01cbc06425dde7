// Object records, primitives and string form on memory and disk streams: exact bytes,
// round trips, and damaged or truncated input.
#include "TestClasses.h"

#include "core/File.h"
#include "core/Object.h"
#include "core/String.h"
#include "tests/support/FifoFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Core::MemoryFile;
using Core::Object;
using CoreTest::Node;

Bytes Written(const MemoryFile& file) { return Bytes(file.GetData(), file.GetData() + file.GetSize()); }

// Appends a string field: u32 length, little-endian, then the characters.
void Name(Bytes& out, const char* text) {
    const std::uint32_t n = static_cast<std::uint32_t>(std::string(text).size());
    out.insert(out.end(), {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24)});
    out.insert(out.end(), text, text + n);
}
void Int(Bytes& out, std::int32_t v) {
    const std::uint32_t u = static_cast<std::uint32_t>(v);
    out.insert(out.end(), {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)});
}

const Bytes kBareObject = {0x01, 0x06, 0x00, 0x00, 0x00, 'O', 'b', 'j', 'e', 'c', 't', 0x01, 0x00, 0x00, 0x00};

TEST(ObjectStreamFormat, NullAndBareObjectRecords) {
    MemoryFile nullStream;
    nullStream.WriteObject(nullptr);
    EXPECT_EQ(Written(nullStream), Bytes{0x00});

    Object object;
    MemoryFile stream;
    stream << &object;
    EXPECT_EQ(Written(stream), kBareObject);
    EXPECT_EQ(stream.GetSize(), 15u);
}

TEST(ObjectStreamFormat, RepeatIsTheSameRecordWithoutData) {
    Object object;
    MemoryFile stream;
    stream << &object << &object;
    Bytes twice = kBareObject;
    twice.insert(twice.end(), kBareObject.begin(), kBareObject.end());
    EXPECT_EQ(Written(stream), twice);

    MemoryFile reader(stream.GetData(), stream.GetSize());
    Object* first = reader.ReadObject();
    Object* second = reader.ReadObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(reader.GetBytesLeft(), 0u);
    delete first;
}

TEST(ObjectStreamFormat, IdentifiersFollowFirstOccurrenceIncludingNestedMembers) {
    // a (Node) holds b (Object); c (Object) is written after a.
    Node a;
    a.m_Value = 7;
    Object* b = Object::Create();
    a.m_Child = b;
    Object c;
    MemoryFile stream;
    stream << &a << &c << b;

    Bytes expected;
    expected.push_back(1); Name(expected, "Test::Node"); Int(expected, 1); Int(expected, 7);
    expected.push_back(1); Name(expected, "Object"); Int(expected, 2);
    expected.push_back(1); Name(expected, "Object"); Int(expected, 3);
    expected.push_back(1); Name(expected, "Object"); Int(expected, 2);
    EXPECT_EQ(Written(stream), expected);

    MemoryFile reader(expected.data(), expected.size());
    Node* readA = dynamic_cast<Node*>(reader.ReadObject());
    ASSERT_NE(readA, nullptr);
    Object* readC = reader.ReadObject();
    Object* readB = reader.ReadObject();
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(readA->m_Value, 7);
    EXPECT_EQ(readA->m_Child.Get(), readB);  // the shared member comes back as one object
    EXPECT_NE(readB, readC);
    EXPECT_STREQ(readC->GetClassName(), "Object");
    delete readC;
    delete readA;  // releases readB
}

TEST(ObjectStreamFormat, SelfReferenceWritesARepeatAndReadsBackAsOneObject) {
    Node node;
    node.m_Value = -2;
    node.m_Child = &node;
    node.AddReference();  // the stack object must outlive its own counted member
    MemoryFile stream;
    stream << &node;
    node.m_Child = nullptr;

    Bytes expected;
    expected.push_back(1); Name(expected, "Test::Node"); Int(expected, 1); Int(expected, -2);
    expected.push_back(1); Name(expected, "Test::Node"); Int(expected, 1);
    EXPECT_EQ(Written(stream), expected);

    MemoryFile reader(expected.data(), expected.size());
    Node* read = dynamic_cast<Node*>(reader.ReadObject());
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(read->m_Self, read);
    EXPECT_EQ(read->m_Value, -2);
    delete read;
}

TEST(ObjectStreamFormat, PrimitivesAreLittleEndianWithoutPadding) {
    MemoryFile stream;
    stream.WriteInt32(-2);
    stream.WriteUInt32(0x01020304u);
    stream.WriteInt16(-3);
    stream.WriteUInt16(0xA1B2);
    stream.WriteFloat(1.0f);
    stream.WriteDouble(-2.5);
    stream.WriteByte(0x7F);
    stream.WriteBool(true);
    stream.WriteBool(false);
    const Bytes expected = {0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0xFD, 0xFF, 0xB2, 0xA1,
                            0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0,
                            0x7F, 0x01, 0x00};
    EXPECT_EQ(Written(stream), expected);

    MemoryFile reader(expected.data(), expected.size());
    std::int32_t i32 = 0; std::uint32_t u32 = 0; std::int16_t i16 = 0; std::uint16_t u16 = 0;
    float f = 0; double d = 0; std::uint8_t byte = 0; bool yes = false, no = true;
    EXPECT_TRUE(reader.ReadInt32(i32) && reader.ReadUInt32(u32) && reader.ReadInt16(i16) && reader.ReadUInt16(u16) &&
                reader.ReadFloat(f) && reader.ReadDouble(d) && reader.ReadByte(byte) && reader.ReadBool(yes) &&
                reader.ReadBool(no));
    EXPECT_EQ(i32, -2); EXPECT_EQ(u32, 0x01020304u); EXPECT_EQ(i16, -3); EXPECT_EQ(u16, 0xA1B2);
    EXPECT_EQ(f, 1.0f); EXPECT_EQ(d, -2.5); EXPECT_EQ(byte, 0x7F); EXPECT_TRUE(yes); EXPECT_FALSE(no);
}

TEST(ObjectStreamFormat, ShortReadFailsStickilyAndLeavesTargetsUnchanged) {
    const Bytes three = {1, 2, 3};
    MemoryFile reader(three.data(), three.size());
    std::int32_t value = 99;
    EXPECT_FALSE(reader.ReadInt32(value));
    EXPECT_EQ(value, 99);
    EXPECT_TRUE(reader.HasFailed());
    std::uint8_t byte = 42;  // a byte is there, but the stream stays failed
    EXPECT_FALSE(reader.ReadByte(byte));
    EXPECT_EQ(byte, 42);
    EXPECT_EQ(reader.GetReadPosition(), 0u);
}

// A stream with a write limit stops at it: the write that would pass it writes nothing,
// and neither does any after it, however much is written (an object whose record is larger
// than the limit included).
TEST(ObjectStreamFormat, AWriteLimitStopsTheRecordWhereItWouldPassIt) {
    MemoryFile out;
    out.SetWriteLimit(10);
    out.WriteUInt32(1);
    out.WriteUInt32(2);
    EXPECT_FALSE(out.HasFailed());
    out.WriteUInt32(3);  // 12 bytes would pass 10
    EXPECT_TRUE(out.HasFailed());
    EXPECT_TRUE(out.ReachedWriteLimit());
    EXPECT_EQ(out.GetSize(), 8u);
    out.WriteByte(4);  // it would fit, but the record is cut already
    const std::string large(1 << 20, 'x');
    Core::WriteString(out, Core::String(large.c_str()));
    EXPECT_EQ(out.GetSize(), 8u);

    MemoryFile exact;
    exact.SetWriteLimit(8);
    exact.WriteUInt32(1);
    exact.WriteUInt32(2);
    EXPECT_FALSE(exact.HasFailed()) << "the limit itself is reached, not passed";
    EXPECT_FALSE(exact.ReachedWriteLimit());

    // Without a limit a stream takes everything written.
    MemoryFile open;
    Core::WriteString(open, Core::String(large.c_str()));
    EXPECT_GT(open.GetSize(), large.size());
}

// ---- strings ------------------------------------------------------------------------

TEST(StringStreamForm, LengthThenCharacters) {
    MemoryFile stream;
    stream << Core::String("") << Core::String("hi");
    EXPECT_EQ(Written(stream), (Bytes{0, 0, 0, 0, 2, 0, 0, 0, 'h', 'i'}));
    Core::WriteString(stream, Core::String("x"));
    EXPECT_EQ(stream.GetSize(), 15u);
}

TEST(StringStreamForm, ReadingCases) {
    struct Case {
        const char* name;
        Bytes input;
        const char* expected;   // target afterwards (it starts as "old")
        bool failed;
        std::size_t position;   // read cursor afterwards
    };
    const Case cases[] = {
        {"plain", {3, 0, 0, 0, 'a', 'b', 'c'}, "abc", false, 7},
        {"zero length keeps the target", {0, 0, 0, 0}, "old", false, 4},
        {"embedded zero cuts the text but not the read", {4, 0, 0, 0, 'a', 0, 'b', 'c'}, "a", false, 8},
        {"length beyond the bytes left", {5, 0, 0, 0, 'a', 'b'}, "old", true, 4},
        {"huge length", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, "old", true, 4},
        {"truncated length", {3, 0}, "old", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFile reader(c.input.data(), c.input.size());
        Core::String text("old");
        reader >> text;
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(reader.HasFailed(), c.failed);
        EXPECT_EQ(reader.GetReadPosition(), c.position);
    }
}

// ---- damaged object records -----------------------------------------------------------

TEST(ObjectStreamDamage, UnregisteredClassFailsTheStream) {
    Bytes bytes;
    bytes.push_back(1); Name(bytes, "NoSuchClass"); Int(bytes, 1);
    MemoryFile reader(bytes.data(), bytes.size());
    EXPECT_EQ(reader.ReadObject(), nullptr);
    EXPECT_TRUE(reader.HasFailed());
}

TEST(ObjectStreamDamage, RepeatNamingAnotherClassFails) {
    Bytes bytes(kBareObject);
    bytes.push_back(1); Name(bytes, "Test::Node"); Int(bytes, 1);
    MemoryFile reader(bytes.data(), bytes.size());
    Object* first = reader.ReadObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reader.ReadObject(), nullptr);
    EXPECT_TRUE(reader.HasFailed());
    delete first;
}

TEST(ObjectStreamDamage, EveryTruncationOfANestedRecordFailsCleanly) {
    Node outer;
    outer.m_Value = 12345;
    Node* inner = new Node();
    inner->m_Value = 6;
    inner->m_Child = Object::Create();
    outer.m_Child = inner;
    MemoryFile writer;
    writer << &outer;
    const Bytes full = Written(writer);

    for (std::size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        MemoryFile reader(full.data(), length);
        Object* read = reader.ReadObject();
        EXPECT_TRUE(reader.HasFailed());
        EXPECT_LE(reader.GetReadPosition(), length);
        delete read;  // a partly read object is the caller's to drop
    }
    MemoryFile reader(full.data(), full.size());
    Node* read = dynamic_cast<Node*>(reader.ReadObject());
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(reader.HasFailed());
    Node* readInner = dynamic_cast<Node*>(read->m_Child.Get());
    ASSERT_NE(readInner, nullptr);
    EXPECT_EQ(readInner->m_Value, 6);
    EXPECT_STREQ(readInner->m_Child->GetClassName(), "Object");
    delete read;
}

// ---- disk files ---------------------------------------------------------------------------

class DiskFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/core-diskfile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override {
        Core::SetPathResolver(nullptr);
        std::system(("rm -rf '" + m_Dir + "'").c_str());
    }
    std::string m_Dir;
};

TEST_F(DiskFileTest, WritesTheSameBytesAndReopeningRestartsIdentifiers) {
    const std::string path = m_Dir + "/save.bin";
    Object a, b;
    Core::DiskFile writer(path.c_str(), Core::DiskFile::WriteMode);
    ASSERT_FALSE(writer.HasFailed());
    writer << &a << &b;
    EXPECT_TRUE(writer.Finish());

    writer.Open(path.c_str(), Core::DiskFile::WriteMode);
    writer << &b;  // first object of the new file: identifier 1 again
    EXPECT_TRUE(writer.Finish());

    Core::DiskFile reader(path.c_str(), Core::DiskFile::ReadMode);
    ASSERT_FALSE(reader.HasFailed());
    EXPECT_EQ(reader.GetBytesLeft(), 15u);
    Bytes bytes(15);
    reader.Read(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, kBareObject);
    std::uint8_t more = 7;
    reader.Read(&more, 1);
    EXPECT_EQ(more, 7);
    EXPECT_TRUE(reader.HasFailed());
}

TEST_F(DiskFileTest, MissingFileFailsAndReadsLeaveTargets) {
    Core::DiskFile reader((m_Dir + "/missing.bin").c_str(), Core::DiskFile::ReadMode);
    EXPECT_TRUE(reader.HasFailed());
    std::int32_t value = 5;
    EXPECT_FALSE(reader.ReadInt32(value));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(reader.ReadObject(), nullptr);

    EXPECT_FALSE(reader.Finish());

    Core::DiskFile badMode((m_Dir + "/x.bin").c_str(), 2);
    EXPECT_TRUE(badMode.HasFailed());

    // A directory of the wanted name is no file to read: the stream says so at once,
    // as the saved-game code checks right after opening.
    ASSERT_EQ(mkdir((m_Dir + "/slot1.sav").c_str(), 0700), 0);
    Core::DiskFile directory((m_Dir + "/slot1.sav").c_str(), Core::DiskFile::ReadMode);
    EXPECT_TRUE(directory.HasFailed());
    EXPECT_EQ(directory.GetBytesLeft(), 0u);
}

TEST_F(DiskFileTest, StringLengthBeyondTheFileEndIsRefused) {
    const std::string path = m_Dir + "/cut.bin";
    {
        Core::DiskFile writer(path.c_str(), Core::DiskFile::WriteMode);
        writer.WriteUInt32(1000);  // claims 1000 characters, holds 2
        writer.Write("ab", 2);
        ASSERT_TRUE(writer.Finish());
    }
    Core::DiskFile reader(path.c_str(), Core::DiskFile::ReadMode);
    ASSERT_EQ(reader.GetBytesLeft(), 6u);
    Core::String text("old");
    reader >> text;
    EXPECT_EQ(text, "old");
    EXPECT_TRUE(reader.HasFailed());
}

// A pipe or device left at a save path must neither hang the game nor pass for a file.
TEST_F(DiskFileTest, OnlyRegularFilesOpenAndPipesAreRefusedWithoutWaiting) {
    const std::string pipe = m_Dir + "/slot2.sav";
    TestSupport::FifoWatchdog watchdog(pipe);
    ASSERT_TRUE(watchdog.Made());
    ASSERT_EQ(mkdir((m_Dir + "/slot3.sav").c_str(), 0700), 0);
    struct Case {
        std::string path;
        int mode;
    };
    const Case cases[] = {
        {pipe, Core::DiskFile::ReadMode},  // no writer: a blocking open would wait for one
        {pipe, Core::DiskFile::WriteMode}, // no reader
        {"/dev/null", Core::DiskFile::ReadMode},
        {"/dev/null", Core::DiskFile::WriteMode},
        {m_Dir + "/slot3.sav", Core::DiskFile::WriteMode},
    };
    for (const Case& c : cases) {
        Core::DiskFile file(c.path.c_str(), c.mode);
        EXPECT_TRUE(file.HasFailed()) << c.path << " mode " << c.mode;
        EXPECT_EQ(file.GetBytesLeft(), 0u) << c.path;
    }

    // With a reader at the other end a pipe opens for writing at once; it is still no file.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        Core::DiskFile writer(pipe.c_str(), Core::DiskFile::WriteMode);
        EXPECT_TRUE(writer.HasFailed());
        writer.WriteInt32(1);
        EXPECT_FALSE(writer.Finish());
    }
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing reached the pipe";
    ::close(reader);

    // The check itself says why, as the script loader reports it.
    errno = 0;
    EXPECT_EQ(Core::OpenRegularFile(pipe.c_str(), false), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(Core::OpenRegularFile((m_Dir + "/slot3.sav").c_str(), false), nullptr);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(Core::OpenRegularFile((m_Dir + "/missing").c_str(), false), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(watchdog.HadToRescue()) << "an open waited for the pipe's other end";
}

std::string g_ResolverSaw;
std::string UpperCaseResolver(const char* path) {
    g_ResolverSaw = path;
    std::string resolved(path);
    const std::size_t slash = resolved.find_last_of('/');
    for (std::size_t i = slash + 1; i < resolved.size(); ++i) resolved[i] = static_cast<char>(std::toupper(resolved[i]));
    return resolved;
}

TEST_F(DiskFileTest, BackslashesBecomeSlashesAndTheResolverPicksThePath) {
    const std::string sub = m_Dir + "/Sub";
    ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
    {
        Core::DiskFile writer((m_Dir + "\\Sub\\data.bin").c_str(), Core::DiskFile::WriteMode);
        ASSERT_FALSE(writer.HasFailed());
        writer.WriteInt32(77);
    }
    Core::SetPathResolver(&UpperCaseResolver);
    {
        Core::DiskFile writer((m_Dir + "\\Sub\\other.bin").c_str(), Core::DiskFile::WriteMode);
        ASSERT_FALSE(writer.HasFailed());
    }
    EXPECT_EQ(g_ResolverSaw, m_Dir + "/Sub/other.bin");
    EXPECT_EQ(::access((sub + "/OTHER.BIN").c_str(), F_OK), 0);

    Core::SetPathResolver(nullptr);
    Core::DiskFile reader((sub + "/data.bin").c_str(), Core::DiskFile::ReadMode);
    std::int32_t value = 0;
    EXPECT_TRUE(reader.ReadInt32(value));
    EXPECT_EQ(value, 77);
}

} // namespace

namespace {

// A chain of `depth` nodes, each record nested in the data of the one before it.
Bytes NestedNodes(int depth) {
    Bytes bytes;
    for (int i = 0; i < depth; ++i) {
        bytes.push_back(1); Name(bytes, "Test::Node"); Int(bytes, i + 1); Int(bytes, i);
    }
    bytes.push_back(0);
    return bytes;
}

int ChainLength(const Object* object) {
    int length = 0;
    for (const Node* node = dynamic_cast<const Node*>(object); node != nullptr;
         node = dynamic_cast<const Node*>(node->m_Child.Get())) {
        ++length;
    }
    return length;
}

} // namespace

TEST(ObjectStreamDamage, NestingIsBoundedSoAHostileStreamCannotExhaustTheStack) {
    {
        // Deep enough for any scene the engine saves.
        const Bytes bytes = NestedNodes(1000);
        MemoryFile reader(bytes.data(), bytes.size());
        Object* read = reader.ReadObject();
        EXPECT_FALSE(reader.HasFailed());
        EXPECT_EQ(ChainLength(read), 1000);
        delete read;
    }
    {
        // Records nested far deeper than that fail the stream instead of recursing on.
        const Bytes bytes = NestedNodes(200000);
        MemoryFile reader(bytes.data(), bytes.size());
        Object* read = reader.ReadObject();
        EXPECT_TRUE(reader.HasFailed());
        EXPECT_LT(ChainLength(read), 200000);
        delete read;
    }
}

TEST(ObjectStreamFormat, ReadingIntoACountedHolder) {
    Node written;
    written.m_Value = 41;
    MemoryFile stream;
    stream << &written << static_cast<Object*>(nullptr) << &written;
    Object bare;
    stream << &bare;

    MemoryFile reader(stream.GetData(), stream.GetSize());
    Core::SmartPointer<Node> node;
    reader >> node;
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_Value, 41);
    EXPECT_EQ(node->GetReferenceCount(), 1);

    Core::SmartPointer<Node> empty(new Node());
    reader >> empty;  // the null record
    EXPECT_EQ(empty, nullptr);

    Core::SmartPointer<Object> again;
    reader >> again;  // the repeat: the same object, counted once more
    EXPECT_EQ(again.Get(), node.Get());
    EXPECT_EQ(node->GetReferenceCount(), 2);
    EXPECT_FALSE(reader.HasFailed());

    // A bare Object where a Node is expected: refused, the holder keeps its node.
    Core::SmartPointer<Node> kept(new Node());
    Node* before = kept.Get();
    reader >> kept;
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(kept.Get(), before);
}

TEST(ObjectStreamHolding, ObjectsNothingTakesLiveAsLongAsTheStream) {
    // A dropper whose data holds a node record (value 5, no child), then a repeat of
    // that node on its own.
    Bytes bytes;
    bytes.push_back(1); Name(bytes, "Test::Dropper"); Int(bytes, 1);
    bytes.push_back(1); Name(bytes, "Test::Node"); Int(bytes, 2); Int(bytes, 5); bytes.push_back(0);
    bytes.push_back(1); Name(bytes, "Test::Node"); Int(bytes, 2);

    const int destroyed = Node::s_Destroyed;
    {
        MemoryFile reader(bytes.data(), bytes.size());
        Core::SmartPointer<Object> dropper(reader.ReadObject());
        ASSERT_TRUE(dropper);
        EXPECT_EQ(Node::s_Destroyed, destroyed) << "the dropped node is the stream's until it goes";
        // A later record can still name it, and the caller then owns it.
        Node* node = dynamic_cast<Node*>(reader.ReadObject());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_Value, 5);
        EXPECT_EQ(node->GetReferenceCount(), 0);
        EXPECT_FALSE(reader.HasFailed());
        delete node;
    }
    EXPECT_EQ(Node::s_Destroyed, destroyed + 1);
    {
        // Without the repeat, the stream frees the node when it goes.
        MemoryFile reader(bytes.data(), bytes.size() - 19);
        Core::SmartPointer<Object> dropper(reader.ReadObject());
        ASSERT_TRUE(dropper);
        EXPECT_EQ(dropper->GetReferenceCount(), 1) << "handed over: only the caller counts";
    }
    EXPECT_EQ(Node::s_Destroyed, destroyed + 2);
}

TEST(ObjectStreamHolding, AReaderDroppingAnObjectStillBeingReadDoesNotFreeIt) {
    // The dropper's data refers back to the dropper itself, whose Load is still running.
    Bytes bytes;
    bytes.push_back(1); Name(bytes, "Test::Dropper"); Int(bytes, 1);
    bytes.push_back(1); Name(bytes, "Test::Dropper"); Int(bytes, 1);
    MemoryFile reader(bytes.data(), bytes.size());
    Object* read = reader.ReadObject();
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(read->GetReferenceCount(), 0);
    EXPECT_STREQ(read->GetClassName(), "Test::Dropper");
    delete read;
}

// Mounts, parents and layers are read as references nobody counts: a record that makes a
// fresh object only for such a reference must not leave it unowned, and a record of the
// wrong class fails the stream without leaking what it made.
TEST(ObjectStreamHolding, UncountedReferencesFreeWhatNothingHolds) {
    Node kept;
    MemoryFile stream;
    stream << &kept << &kept;  // a node, then a repeat of it
    Object bare;
    stream << &bare;

    const int destroyed = Node::s_Destroyed;
    {
        MemoryFile reader(stream.GetData(), stream.GetSize());
        EXPECT_EQ(Core::ReadUncountedReference<Node>(reader), nullptr) << "made for the reference alone";
        EXPECT_EQ(Node::s_Destroyed, destroyed + 1);
        EXPECT_FALSE(reader.HasFailed());
        EXPECT_EQ(Core::ReadUncountedReference<Node>(reader), nullptr) << "a repeat of the freed object";
        EXPECT_EQ(Core::ReadUncountedReference<Node>(reader), nullptr) << "a bare object is no node";
        EXPECT_TRUE(reader.HasFailed());
    }
    EXPECT_EQ(Node::s_Destroyed, destroyed + 1);

    // A repeat of an object made inside an earlier record and dropped there: the stream
    // gives up its hold, and nothing else has one.
    Bytes dropped;
    dropped.push_back(1); Name(dropped, "Test::Dropper"); Int(dropped, 1);
    dropped.push_back(1); Name(dropped, "Test::Node"); Int(dropped, 2); Int(dropped, 5); dropped.push_back(0);
    dropped.push_back(1); Name(dropped, "Test::Node"); Int(dropped, 2);
    {
        MemoryFile reader(dropped.data(), dropped.size());
        Core::SmartPointer<Object> dropper(reader.ReadObject());
        ASSERT_TRUE(dropper);
        EXPECT_EQ(Core::ReadUncountedReference<Node>(reader), nullptr) << "nothing holds the dropped node";
        EXPECT_EQ(Node::s_Destroyed, destroyed + 2) << "freed at once, not left at count 0";
        EXPECT_FALSE(reader.HasFailed());
    }
    EXPECT_EQ(Node::s_Destroyed, destroyed + 2);

    // An object something holds is handed on as it is.
    Bytes nested;
    nested.push_back(1); Name(nested, "Test::Node"); Int(nested, 1); Int(nested, 7); nested.push_back(0);
    nested.push_back(1); Name(nested, "Test::Node"); Int(nested, 1);
    MemoryFile both(nested.data(), nested.size());
    Core::SmartPointer<Object> first(both.ReadObject());
    Node* repeat = Core::ReadUncountedReference<Node>(both);
    EXPECT_EQ(repeat, first.Get()) << "a repeat of an object the caller holds";
    EXPECT_FALSE(both.HasFailed());
}
