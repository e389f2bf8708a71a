/*
 * Checks the wire format from both ends: request and announcement builders are compared with bytes
 * written out by hand, and readers are fed complete, cut short and garbled input. Outgoing data
 * goes from a map to CBOR, into a list of length-prefixed arrays or a bare map, then into a plain
 * or sealed frame, and the tests walk the same path back through decodeFrame, Crypto::open,
 * splitTimestamp and decodeMessage. Announcements are separate: their fixed and map forms go
 * straight to Announcement. Tests share no state except the key pairs from testKeys and the
 * captured log, so a test that checks log lines creates its LogCapture before the call it watches.
 */
#include "core/wire/announcement.h"
#include "core/wire/command_requests.h"
#include "core/wire/crypto.h"
#include "core/wire/device_reply.h"
#include "core/wire/handshake_identity.h"
#include "core/wire/probe_datagrams.h"
#include "core/wire/wire_codec.h"

#include "support/log_capture.h"
#include "support/test_keys.h"

#include <QCborArray>
#include <QCborValue>
#include <QFile>
#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Text that is no address gives a null QHostAddress and no error, so a typing mistake in a row
// shows up as a failed comparison further on.
QHostAddress ip(const char *text)
{
    return QHostAddress(QString::fromLatin1(text));
}

} // namespace

// Qt Test runs the private slots in the order they are declared and pairs a slot with the one
// named like it plus "_data", which supplies its rows. Rename both together: without its rows,
// QFETCH has no columns to read.
class TestWireCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handshakeRequestIsTheDocumentedBytes();
    void byteArraysAndNullMarker();
    void frames();
    void frameChecks_data();
    void frameChecks();
    void failedSealStillSendsFrame();
    void sealedRequestCarriesTimestamp();
    void bareMapAndListReadAlike();
    void configRequestArrays_data();
    void configRequestArrays();
    void requestPiecesJoinToTheWholeMessage_data();
    void requestPiecesJoinToTheWholeMessage();
    void networkSetupValues();
    void otherRequests();
    void voiceRequests();
    void legacyForms();
    void replyReading_data();
    void replyReading();

    void probeDatagrams_data();
    void probeDatagrams();

    void shortFixedAnnouncement();
    void longFixedAnnouncement();
    void thirtySixBytesAreNeverTheMapForm();
    void mapAnnouncement();
    void mapAnnouncementRejects_data();
    void mapAnnouncementRejects();
    void addressRule_data();
    void addressRule();
    void announcementFromIpv6SenderIsRefused();
    void macRule_data();
    void macRule();

    void malformedInputNeverCrashes_data();
    void malformedInputNeverCrashes();
    void declaredLengthsMustFitTheBytes_data();
    void declaredLengthsMustFitTheBytes();
    void fixedTextsAreCutBetweenCharacters();
};

// Pins the whole first request byte for byte, so a change in key order, number width or byte order
// fails here even when this program's own reader would still accept the result.
void TestWireCodec::handshakeRequestIsTheDocumentedBytes()
{
    // The length is checked first because the sizes written out below hold for a 294-byte key and
    // no other.
    const QByteArray key = testKeys(1).publicKeyDer;
    QCOMPARE(key.size(), 294);
    const QByteArray frame = Wire::plainFrame(Command::handshakeRequest(key));

    // Flag 00 means not sealed. The payload length 0x141 is 321: 4 for a length, 19 for the map, 4
    // for a length and 294 for the key. The map's 19 bytes are A1 (one pair), 5 for the text
    // "type", 6C (a text of 12 bytes) and the 12 letters added next.
    QByteArray expected = QByteArray::fromHex("00"
                                              "00000141"
                                              "00000013"
                                              "A1"
                                              "6474797065"
                                              "6C");
    expected += "RsaHandShake";
    // 0x126 is 294, the key's length. With the 5 bytes of frame header the total is 326.
    expected += QByteArray::fromHex("00000126");
    expected += key;
    QCOMPARE(frame.size(), 326);
    QCOMPARE(frame, expected);
}

// A null array and an empty one are different on the wire: null travels as the length FFFFFFFF,
// empty as the length 0, and neither has bytes after it.
void TestWireCodec::byteArraysAndNullMarker()
{
    const QByteArray bytes
            = Wire::encodeByteArrays({QByteArray("ab"), QByteArray(), QByteArray("")});
    QCOMPARE(bytes,
             QByteArray::fromHex("00000002"
                                 "6162"
                                 "FFFFFFFF"
                                 "00000000"));
    // The flag tells a list that ended at the last byte from one that was cut short; the arrays
    // returned don't show the difference by themselves.
    bool complete = false;
    const QList<QByteArray> arrays = Wire::decodeByteArrays(bytes, &complete);
    QVERIFY(complete);
    QCOMPARE(arrays.size(), 3);
    QCOMPARE(arrays.at(0), QByteArray("ab"));
    QVERIFY(arrays.at(1).isEmpty());

    // Nine bytes hold the first array (4 + 2) and three bytes of the next length. The array
    // already read is kept, and the flag reports the missing rest.
    const QList<QByteArray> truncated = Wire::decodeByteArrays(bytes.left(9), &complete);
    QVERIFY(!complete);
    QCOMPARE(truncated.size(), 1);

    // Fuzz: four bytes declaring 168 MB made the reader allocate a megabyte at a time for them;
    // a length beyond the bytes now ends the list at once.
    QVERIFY(Wire::decodeByteArrays(QByteArray::fromHex("0a0a0a0a"), &complete).isEmpty());
    QVERIFY(!complete);
    // The bare form doesn't rescue these bytes either: read as CBOR, 0a is the integer 10 and not
    // a map.
    QVERIFY(!Wire::decodeMessage(QByteArray::fromHex("0a0a0a0a")).isMap);
}

// A frame is a flag byte (01 for sealed), a length of four bytes with the highest first, and the
// payload. The reader reports how many bytes the frame took, so that a caller can find where the
// next one starts.
void TestWireCodec::frames()
{
    QCOMPARE(Wire::encodeFrame(false, "xyz"),
             QByteArray::fromHex("00"
                                 "00000003"
                                 "78797A"));
    QCOMPARE(Wire::encodeFrame(true, "xyz"),
             QByteArray::fromHex("01"
                                 "00000003"
                                 "78797A"));

    qsizetype length = 0;
    // The last byte, EE, lies behind the frame: the length counts 5 of header and 2 of payload and
    // leaves it out.
    const auto frame = Wire::decodeFrame(QByteArray::fromHex("01"
                                                             "00000002"
                                                             "6162"
                                                             "EE"),
                                         &length);
    QVERIFY(frame);
    QVERIFY(frame->sealed);
    QCOMPARE(frame->payload, QByteArray("ab"));
    QCOMPARE(length, 7);

    QVERIFY(!Wire::decodeFrame(QByteArray::fromHex("00000000"))); // short header
    QVERIFY(!Wire::decodeFrame(QByteArray::fromHex("00"
                                                   "00000005"
                                                   "61"))); // payload incomplete
    // The null length is a complete frame of 5 bytes and not a payload of 4 GB to wait for. The
    // payload comes back null, which tells it from an empty one.
    const auto null = Wire::decodeFrame(QByteArray::fromHex("01FFFFFFFF"), &length);
    QVERIFY(null && null->payload.isNull());
    QCOMPARE(length, 5);
}

// The rows are judged with a bound of 16 payload bytes, which frameChecks passes to checkFrame.
// Incomplete means that more bytes may still make a frame, Invalid that no further bytes can.
void TestWireCodec::frameChecks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("check");
    QTest::addColumn<int>("frameLength"); // when complete
    using Wire::FrameCheck;
    QTest::newRow("nothing yet") << QByteArray() << int(FrameCheck::Incomplete) << 0;
    QTest::newRow("half a header")
            << QByteArray::fromHex("0100") << int(FrameCheck::Incomplete) << 0;
    QTest::newRow("payload on its way") << QByteArray::fromHex("00"
                                                               "00000004"
                                                               "6162")
                                        << int(FrameCheck::Incomplete) << 0;
    // Bytes behind the frame don't spoil it: 5 + 2 gives 7, and the eighth byte belongs to
    // whatever follows.
    QTest::newRow("whole, more behind") << QByteArray::fromHex("00"
                                                               "00000002"
                                                               "6162"
                                                               "01")
                                        << int(FrameCheck::Complete) << 7;
    QTest::newRow("null payload") << QByteArray::fromHex("01FFFFFFFF") << int(FrameCheck::Complete)
                                  << 5;
    // 0x10 is exactly 16, so the bound itself is still allowed and the payload is waited for; 0x11
    // in the next row is one too many.
    QTest::newRow("at the bound") << QByteArray::fromHex("00"
                                                         "00000010")
                                  << int(FrameCheck::Incomplete) << 0;
    // Judged from the header alone: none of the announced bytes is waited for.
    QTest::newRow("past the bound") << QByteArray::fromHex("00"
                                                           "00000011")
                                    << int(FrameCheck::Invalid) << 0;
    // One byte is enough to refuse, since 7B is neither 00 nor 01. Compare "half a header", where
    // the flag is valid and the rest may still come.
    QTest::newRow("no frame flag") << QByteArray::fromHex("7B") << int(FrameCheck::Invalid) << 0;
}

void TestWireCodec::frameChecks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, check);
    QFETCH(int, frameLength);
    // Starts at a value no frame can have, so a Complete result that doesn't set the length fails.
    // What the length holds for the other results is left open.
    qsizetype length = -1;
    QCOMPARE(int(Wire::checkFrame(bytes, 16, &length)), check);
    if (check == int(Wire::FrameCheck::Complete))
        QCOMPARE(length, frameLength);
}

void TestWireCodec::failedSealStillSendsFrame()
{
    // No exchanged key yet: the seal fails and the frame goes out with the null length.
    const LogCapture log;
    // The empty array stands where the receiver's public key belongs. The flag still says sealed,
    // so the message doesn't go out in the clear when sealing fails.
    const QByteArray frame = Wire::sealedFrame(Command::rebootRequest({}), QByteArray(),
                                               Crypto::generateAesKey(), 1);
    QCOMPARE(frame, QByteArray::fromHex("01FFFFFFFF"));
}

// Follows a request the whole way out and back: the time is put behind the message, both are
// sealed together, and the envelope becomes the payload of a frame. Reading undoes these steps in
// reverse order.
void TestWireCodec::sealedRequestCarriesTimestamp()
{
    const QByteArray message = Command::getConfigRequest(u"pw"_s);
    // The low six bytes all differ, so a swapped byte order or a time cut to 32 bits can't pass
    // unseen. The two zero bytes in front show that the full eight are written.
    const qint64 now = 0x0000019A2B3C4D5E;
    QCOMPARE(Wire::withTimestamp("m", now),
             QByteArray("m") + QByteArray::fromHex("0000019A2B3C4D5E"));

    const QByteArray frame
            = Wire::sealedFrame(message, testKeys(0).publicKeyDer, Crypto::generateAesKey(), now);
    const auto decoded = Wire::decodeFrame(frame);
    QVERIFY(decoded && decoded->sealed);
    // The private key has to be from the same pair as the public key used for sealing, here pair
    // 0.
    const QByteArray opened = Crypto::open(decoded->payload, testKeys(0).privateKeyDer);
    const auto split = Wire::splitTimestamp(opened);
    QVERIFY(split);
    QCOMPARE(split->millisecondsSinceEpoch, now);
    QCOMPARE(split->message, message);
    // The split must come before decoding: the eight bytes of the time are no part of the CBOR
    // map.
    const Wire::Message parsed = Wire::decodeMessage(split->message);
    QVERIFY(parsed.isMap);
    QCOMPARE(parsed.map.value(u"type"_s).toString(), u"GetConfig"_s);
    QCOMPARE(parsed.map.value(u"password"_s).toString(), u"pw"_s);
}

// The list form puts a length in front of the map and can carry further arrays; the bare form is
// the CBOR map alone. decodeMessage tells them apart by itself, so its callers need not know which
// form arrived.
void TestWireCodec::bareMapAndListReadAlike()
{
    const QJsonObject map = replyMap(u"Reboot"_s, u"Success"_s);
    const Wire::Message fromList = Wire::decodeMessage(Wire::encodeListMessage(map));
    const Wire::Message fromBare = Wire::decodeMessage(Wire::encodeBareMessage(map));
    QVERIFY(fromList.isMap && fromBare.isMap);
    QCOMPARE(fromList.map, map);
    QCOMPARE(fromBare.map, map);
    QVERIFY(fromBare.extras.isEmpty());

    // Integral numbers travel as CBOR integers, texts as text strings.
    const QByteArray cbor = Wire::encodeMap({{u"data"_s, 2}});
    // A1 is a map of one pair, 64 a text of four bytes ("data"), and 02 the integer 2 in a single
    // byte. A floating-point encoding would take more bytes and fail here.
    QCOMPARE(cbor,
             QByteArray::fromHex("A1"
                                 "6464617461"
                                 "02"));
}

// A null attachment leaves its array out altogether, so the number of arrays itself differs
// between the two device kinds. The attachment in the first row is one byte, the empty CBOR map.
void TestWireCodec::configRequestArrays_data()
{
    QTest::addColumn<QByteArray>("attachment");
    QTest::addColumn<int>("arrays");
    QTest::newRow("Evac: map, document, attachment") << QByteArray("\xA0", 1) << 3;
    QTest::newRow("Booster: map, document") << QByteArray() << 2;
}

// Counts the arrays in the raw list first, then reads the same bytes as a message, where the map
// is taken out and the document becomes the first of the extras.
void TestWireCodec::configRequestArrays()
{
    QFETCH(QByteArray, attachment);
    QFETCH(int, arrays);
    const QByteArray message = Command::configRequest({}, u"new"_s, "<HalvionData/>", attachment);
    bool complete = false;
    const QList<QByteArray> parts = Wire::decodeByteArrays(message, &complete);
    QVERIFY(complete);
    QCOMPARE(parts.size(), arrays);
    const Wire::Message parsed = Wire::decodeMessage(message);
    QCOMPARE(parsed.map.value(u"type"_s).toString(), u"Config"_s);
    QCOMPARE(parsed.map.value(u"configPassword"_s).toString(), u"new"_s);
    QVERIFY(!parsed.map.contains(u"password"_s)); // an empty password is left out
    QCOMPARE(parsed.extras.value(0), QByteArray("<HalvionData/>"));
}

// Null and empty attachments have rows of their own because the list format tells them apart, and
// the pieces must do the same as the whole message. In the update rows the document isn't used.
void TestWireCodec::requestPiecesJoinToTheWholeMessage_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("attachment");
    // Well above the 1000 bytes from which the test demands shared data; the short documents and
    // attachments stay below it and may be copied.
    const QByteArray large(5000, 'x');
    QTest::newRow("config without attachment")
            << false << QByteArray("<HalvionData/>") << QByteArray();
    QTest::newRow("config, empty attachment")
            << false << QByteArray("<HalvionData/>") << QByteArray("");
    QTest::newRow("config, small attachment")
            << false << QByteArray("<HalvionData/>") << QByteArray("\xA0", 1);
    QTest::newRow("config, large document and attachment")
            << false << large << QByteArray(300000, 'a');
    QTest::newRow("update, large archive") << true << QByteArray() << QByteArray(70000, 'u');
    QTest::newRow("update, empty archive") << true << QByteArray() << QByteArray("");
}

// The pieces a large request is streamed from are exactly the message, and share its big parts.
void TestWireCodec::requestPiecesJoinToTheWholeMessage()
{
    // QFETCH hands out copies that share their data until one is written to, so the addresses
    // compared below stay the same as long as nothing here modifies document or attachment.
    QFETCH(bool, update);
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, attachment);
    const QByteArray whole = update
            ? Command::updateRequest(u"pw"_s, attachment)
            : Command::configRequest(u"pw"_s, u"new"_s, document, attachment);
    const QList<MessagePiece> pieces = update
            ? Command::updateRequestPieces(u"pw"_s, attachment)
            : Command::configRequestPieces(u"pw"_s, u"new"_s, document, attachment);
    QByteArray joined;
    for (const MessagePiece &piece : pieces) {
        // These requests are built from memory, so no piece may name a file.
        QVERIFY(piece.filePath.isEmpty());
        joined += piece.bytes;
        // Equal addresses prove that the piece refers to the caller's bytes and isn't a second
        // copy of a large archive. constData matters here: data() on a shared array would detach
        // it and change the address.
        if (piece.bytes.size() > 1000)
            QVERIFY(piece.bytes.constData() == document.constData()
                    || piece.bytes.constData() == attachment.constData());
    }
    QCOMPARE(joined, whole);
}

void TestWireCodec::networkSetupValues()
{
    const Command::NetworkSetup setup{ip("192.168.1.10").toIPv4Address(), 24,
                                      ip("192.168.1.1").toIPv4Address(), 0, 0};
    const QJsonObject values = Command::networkSetupValues(setup);
    QCOMPARE(values.value(u"staticAddr"_s).toString(), u"3232235786"_s);
    QCOMPARE(values.value(u"netMask"_s).toString(), u"24"_s);
    QCOMPARE(values.value(u"gateway"_s).toString(), u"3232235777"_s);
    // A server that isn't set is written as "0"; the key isn't dropped.
    QCOMPARE(values.value(u"dns1"_s).toString(), u"0"_s);

    const Wire::Message dhcp
            = Wire::decodeMessage(Command::setupNetworkRequest({}, Command::NetworkSetup::dhcp()));
    QCOMPARE(dhcp.map.value(u"type"_s).toString(), u"SetupNetwork"_s);
    // DHCP is expressed by zeros in all five fields. A missing key would read as an empty text and
    // fail, so this also checks that the keys are present.
    for (const QString &key : {u"staticAddr"_s, u"netMask"_s, u"gateway"_s, u"dns1"_s, u"dns2"_s})
        QCOMPARE(dhcp.map.value(key).toString(), u"0"_s);
}

// The plain commands differ in their type and, for measureLinksRequest, in a number; updateRequest
// has an archive to carry and so uses the list form.
void TestWireCodec::otherRequests()
{
    struct Case
    {
        // The request as built, and the type its map has to name.
        QByteArray message;
        QString type;
    };
    const QList<Case> cases{
            {Command::getConfigRequest(u"p"_s), u"GetConfig"_s},
            {Command::rebootRequest(u"p"_s), u"Reboot"_s},
            {Command::removeConfigRequest(u"p"_s), u"RemoveConfig"_s},
            {Command::measureLinksRequest(u"p"_s, 5), u"MeasureLinks"_s},
    };
    for (const Case &c : cases) {
        // Bare maps: the message is the CBOR map itself.
        const QCborValue value = QCborValue::fromCbor(c.message);
        // Read with Qt's own CBOR reader and not with decodeMessage, which would accept the list
        // form as well and hide a change of form.
        QVERIFY(value.isMap());
        QCOMPARE(value[u"type"_s].toString(), c.type);
        QCOMPARE(value[u"password"_s].toString(), u"p"_s);
    }
    // toInteger gives 0 for a text, so the number must have been written as a number.
    QCOMPARE(QCborValue::fromCbor(Command::measureLinksRequest({}, 5))[u"data"_s].toInteger(), 5);

    const Wire::Message update = Wire::decodeMessage(Command::updateRequest({}, "archive"));
    QCOMPARE(update.map.value(u"type"_s).toString(), u"UpdateDevice"_s);
    QCOMPARE(update.extras, QList<QByteArray>{QByteArray("archive")});
}

// The blob is already an encoded list, so it is put behind the request's map as it is. Wrapped in
// a length of its own it would arrive as one array, and the list would have two entries where
// three are expected.
void TestWireCodec::voiceRequests()
{
    const QByteArray blob = Wire::encodeByteArrays({"model", "phonemes"});
    // The sizes match the blob's arrays in the same order: "model" has 5 bytes and "phonemes" 8.
    const QJsonArray files{QJsonObject{{u"name"_s, u"/ru/x.onnx"_s}, {u"size"_s, 5}},
                           QJsonObject{{u"name"_s, u"/ru/x.onnx.json"_s}, {u"size"_s, 8}}};
    const QByteArray add = Command::addVoiceRequest(u"p"_s, files, blob);
    const QList<QByteArray> arrays = Wire::decodeByteArrays(add);
    QCOMPARE(arrays.size(), 3); // the request array, then the blob's arrays directly
    QCOMPARE(arrays.at(1), QByteArray("model"));
    const Wire::Message parsed = Wire::decodeMessage(add);
    QCOMPARE(parsed.map.value(u"type"_s).toString(), u"AddSpeechGenVoice"_s);
    QCOMPARE(parsed.map.value(u"params"_s).toArray(), files);

    const Wire::Message remove = Wire::decodeMessage(Command::deleteVoiceRequest({}, QString()));
    QCOMPARE(remove.map.value(u"type"_s).toString(), u"DelSpeechGenVoice"_s);
    // The path is sent even when it is empty, unlike the empty password in configRequest, which is
    // left out.
    QVERIFY(remove.map.contains(u"path"_s));
    QCOMPARE(Wire::decodeMessage(Command::getVoicesRequest({})).map.value(u"type"_s).toString(),
             u"GetSpeechGenVoices"_s);
}

// The older form has neither frame nor CBOR: a header of 56 bytes with the archive right behind
// it, and a reply of 8 bytes.
void TestWireCodec::legacyForms()
{
    const QByteArray request = Command::legacyUpdateRequest("ARCHIVE");
    QCOMPARE(request.size(), 56 + 7);
    QByteArray header(56, '\0');
    header[0] = 11;
    // The archive's length starts at byte 8 with its lowest byte first; "ARCHIVE" has 7 bytes, so
    // the bytes after it stay zero.
    header[8] = 7;
    QCOMPARE(request.left(56), header);
    QCOMPARE(request.mid(56), QByteArray("ARCHIVE"));
    QCOMPARE(Command::legacyUpdateArchiveLength(request), std::optional<quint32>(7));

    QCOMPARE(Command::legacyReply(2), QByteArray::fromHex("0200000000000000"));
    // The status is the first four bytes, lowest first, read as a signed number: FFFFFFFF is -1
    // and not 4294967295.
    QCOMPARE(Command::legacyReplyStatus(QByteArray::fromHex("FFFFFFFF00000000")),
             std::optional<qint32>(-1));
    // Nine bytes are refused, although the first four would give a status: the length has to be
    // right as well.
    QVERIFY(!Command::legacyReplyStatus(QByteArray(9, '\0')));
}

// A reply may use either of two keys for its text, and DeviceReply keeps a field for each. When
// one key is missing, its field takes the other's text; when both are there, each keeps its own.
void TestWireCodec::replyReading_data()
{
    QTest::addColumn<QJsonObject>("map");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("descritpion");
    QTest::addColumn<bool>("familyIdentifiers");
    QTest::newRow("description only")
            << QJsonObject{{u"description"_s, u"a"_s}} << u"a"_s << u"a"_s << false;
    QTest::newRow("descritpion only")
            << QJsonObject{{u"descritpion"_s, u"b"_s}} << u"b"_s << u"b"_s << false;
    QTest::newRow("both") << QJsonObject{{u"description"_s, u"a"_s}, {u"descritpion"_s, u"b"_s}}
                          << u"a"_s << u"b"_s << false;
    QTest::newRow("identifiers") << QJsonObject{{u"identifier1"_s, Handshake::identifier1},
                                                {u"identifier2"_s, Handshake::identifier2}}
                                 << QString() << QString() << true;
    // The identifiers are compared without a tolerance that would let a difference of 1e-12
    // through, and the next row shows that numbers written as texts aren't converted.
    QTest::newRow("identifiers a little off")
            << QJsonObject{{u"identifier1"_s, Handshake::identifier1},
                           {u"identifier2"_s, Handshake::identifier2 + 1e-12}}
            << QString() << QString() << false;
    QTest::newRow("identifiers as text")
            << QJsonObject{{u"identifier1"_s, QString::number(Handshake::identifier1)},
                           {u"identifier2"_s, QString::number(Handshake::identifier2)}}
            << QString() << QString() << false;
}

// The map goes through the encoder and back before it is read, so the rows also show that the
// identifiers survive CBOR without losing a digit.
void TestWireCodec::replyReading()
{
    QFETCH(QJsonObject, map);
    QFETCH(QString, description);
    QFETCH(QString, descritpion);
    QFETCH(bool, familyIdentifiers);
    const DeviceReply reply
            = DeviceReply::fromMessage(Wire::decodeMessage(Wire::encodeListMessage(map, {"key"})));
    QCOMPARE(reply.description, description);
    QCOMPARE(reply.descritpion, descritpion);
    QCOMPARE(reply.hasFamilyIdentifiers(), familyIdentifiers);
    QCOMPARE(reply.firstExtra(), QByteArray("key"));

    // A progress report in the bare form, with no extras: the fields are found in the same way as
    // in a list.
    const DeviceReply config = DeviceReply::fromMessage(
            Wire::decodeMessage(Wire::encodeBareMessage({{u"type"_s, u"Report"_s},
                                                         {u"status"_s, u"Success"_s},
                                                         {u"stage"_s, 3},
                                                         {u"configHash"_s, u"abc"_s}})));
    QVERIFY(config.isSuccess());
    QCOMPARE(config.stage, 3);
    QCOMPARE(config.configHash, u"abc"_s);
}

void TestWireCodec::probeDatagrams_data()
{
    QTest::addColumn<QHostAddress>("address");
    QTest::addColumn<QByteArray>("probe");
    QTest::addColumn<QByteArray>("finder");
    QTest::newRow("10.10.10.5") << ip("10.10.10.5") << QByteArray::fromHex("050A0A0A")
                                << QByteArray::fromHex("0A0A0A05");
    QTest::newRow("192.168.1.10") << ip("192.168.1.10") << QByteArray::fromHex("0A01A8C0")
                                  << QByteArray::fromHex("C0A8010A");
    QTest::newRow("IPv6") << ip("fe80::1") << QByteArray(1, '\0') << QByteArray(1, '\0');
    QTest::newRow("none") << QHostAddress() << QByteArray(1, '\0') << QByteArray(1, '\0');
}

// The second argument of addressFromProbe names the order: true reads the reversed octets of a
// probe, false the finder's order. The wrong flag would still give a valid address, only another
// one, so both directions are checked.
void TestWireCodec::probeDatagrams()
{
    QFETCH(QHostAddress, address);
    QFETCH(QByteArray, probe);
    QFETCH(QByteArray, finder);
    QCOMPARE(Probe::probeDatagram(address), probe);
    QCOMPARE(Probe::finderDatagram(address), finder);
    if (probe.size() == 4) {
        QCOMPARE(Probe::addressFromProbe(probe, true), address);
        QCOMPARE(Probe::addressFromProbe(finder, false), address);
    } else {
        // A one-byte datagram names no address, and the null result is how a caller learns that.
        QVERIFY(Probe::addressFromProbe(probe, true).isNull());
    }
}

// Builds the 36-byte form by hand: the major version at byte 0, the device type at 4, the MAC
// address at 8 and the serial at 14. Building it without the encoder keeps a mistake shared by
// encoder and reader from passing.
void TestWireCodec::shortFixedAnnouncement()
{
    QByteArray arrival(36, '\0');
    arrival[0] = 54; // major 54, little-endian
    arrival[2] = 9; // minor: not read
    arrival[4] = 6; // Evac
    const QByteArray mac = QByteArray::fromHex("001A2B3C4D5E");
    arrival.replace(8, 6, mac);
    arrival.replace(14, 6, "SN1234"); // six characters, no zero byte
    // Filler directly behind the serial: a reader that looked for a zero byte past the six-byte
    // field would take these letters into the serial.
    arrival.replace(20, 16, QByteArray(16, 'x'));
    const auto identity = Announcement::parse(arrival, ip("10.0.0.7"), 42);
    QVERIFY(identity);
    QCOMPARE(identity->versionMajor, 54);
    // Zero although byte 2 holds 9: this form reports no minor version.
    QCOMPARE(identity->versionMinor, 0);
    QCOMPARE(identity->kind, Enums::DeviceType::Evac);
    QCOMPARE(identity->mac, u"00:1a:2b:3c:4d:5e"_s);
    QCOMPARE(identity->serial, u"SN1234"_s);
    QCOMPARE(identity->address, u"10.0.0.7"_s);
    QCOMPARE(identity->lastSeen, 42);
    QVERIFY(identity->name.isEmpty() && identity->configHash.isEmpty()
            && identity->publicKey.isEmpty());

    // A shorter serial ends at its first zero byte, and what follows is ignored. The size 6 is
    // passed because the literal would otherwise end at that same zero.
    arrival.replace(14, 6, QByteArray("AB\0CDE", 6));
    QCOMPARE(Announcement::parse(arrival, ip("10.0.0.7"), 0)->serial, u"AB"_s);
}

// The 100-byte form is made by the encoder, checked at fixed places and then read back. Unlike the
// short form it has a minor version, a longer serial and a name.
void TestWireCodec::longFixedAnnouncement()
{
    DeviceIdentity device;
    device.versionMajor = 73;
    device.versionMinor = 4;
    device.kind = Enums::DeviceType::AssistPanel;
    // Nineteen characters fill the serial's room: the field runs from byte 14 to 33 and its last
    // byte stays zero.
    device.serial = u"SERIAL-0000000000001"_s.left(19);
    device.name = u"Зал 2"_s;
    const QByteArray arrival
            = Announcement::encodeLongFixed(device, QByteArray::fromHex("0A0B0C0D0E0F"));
    QCOMPARE(arrival.size(), 100);
    // Numbers are written lowest byte first: 73 is 49 00, 4 is 04 00, and the device type takes
    // four bytes.
    QCOMPARE(arrival.left(8),
             QByteArray::fromHex("4900"
                                 "0400"
                                 "0E000000"));
    QCOMPARE(arrival.mid(14, 6), QByteArray("SERIAL"));
    // The name is UTF-8 from byte 34. Three Cyrillic letters of two bytes, a space and a digit
    // make exactly 8 bytes.
    QCOMPARE(arrival.mid(34, 8), u"Зал 2"_s.toUtf8().left(8));

    const auto identity = Announcement::parse(arrival, ip("::ffff:10.1.2.3"), 0);
    QVERIFY(identity);
    QCOMPARE(identity->versionMajor, 73);
    QCOMPARE(identity->versionMinor, 4);
    QCOMPARE(identity->kind, Enums::DeviceType::AssistPanel);
    QCOMPARE(identity->mac, u"0a:0b:0c:0d:0e:0f"_s);
    QCOMPARE(identity->serial, device.serial);
    QCOMPARE(identity->name, u"Зал 2"_s);
    QCOMPARE(identity->address, u"10.1.2.3"_s);
}

void TestWireCodec::thirtySixBytesAreNeverTheMapForm()
{
    // 36 bytes that also read as a well-formed map-form arrival with a tiny map and no key.
    QByteArray arrival
            = Wire::encodeByteArrays({Wire::encodeMap({{u"t"_s, u"aaaaaaaaaaaaaaaaaaaa"_s}})});
    arrival = arrival.leftJustified(36, '\0', true);
    QCOMPARE(arrival.size(), 36);
    // The length decides the form before the contents are looked at, so 36 bytes are the short
    // form whatever they spell.
    QCOMPARE(Announcement::formOf(arrival), Announcement::Form::ShortFixed);
    const LogCapture log;
    QVERIFY(Announcement::parse(arrival, ip("10.0.0.1"), 0).has_value());
    // An attempt to read the map form would have logged the missing key, so an empty log shows
    // that it wasn't tried.
    QVERIFY(LogCapture::takeLines().isEmpty());
}

// The map form carries what the fixed ones can't, such as the public key and the configuration
// hash. The spaces around the serial are there to be trimmed by the reader.
void TestWireCodec::mapAnnouncement()
{
    DeviceIdentity device;
    device.versionMajor = 85;
    device.kind = Enums::DeviceType::Outpost;
    device.mac = u"02:00:7f:00:00:05"_s;
    device.serial = u"  OP-5 "_s;
    device.name = u"Outpost 5"_s;
    device.configHash = u"4f2a"_s;
    QJsonObject report = Announcement::reportMap(device);
    report.insert(u"subversion"_s, u"2"_s); // a numeric text is accepted too
    const QByteArray arrival = Announcement::encodeMapForm(report, testKeys(0).publicKeyDer);

    const auto identity = Announcement::parse(arrival, ip("127.0.0.5"), 7);
    QVERIFY(identity);
    QCOMPARE(identity->kind, Enums::DeviceType::Outpost);
    QCOMPARE(identity->versionText(), u"85.2"_s);
    QCOMPARE(identity->serial, u"OP-5"_s);
    QCOMPARE(identity->mac, device.mac);
    QCOMPARE(identity->configHash, u"4f2a"_s);
    QCOMPARE(identity->publicKey, testKeys(0).publicKeyDer);
    QCOMPARE(identity->address, u"127.0.0.5"_s);

    // A type the program doesn't know is no reason for refusal: the device is still read, with the
    // kind Unknown.
    report.insert(u"type"_s, u"Toaster"_s);
    report.insert(u"version"_s, 70000); // kept in 16 bits
    const auto odd = Announcement::parse(
            Announcement::encodeMapForm(report, testKeys(0).publicKeyDer), ip("127.0.0.5"), 7);
    QCOMPARE(odd->kind, Enums::DeviceType::Unknown);
    // 70000 - 65536 leaves 4464: a version too large is cut to its low 16 bits, and the
    // announcement is not refused.
    QCOMPARE(odd->versionMajor, quint16(70000 & 0xFFFF));
}

// Each row gives an arrival and the one log line it must cause. The map is judged before the key:
// the rows with a faulty map carry a good key or none and are logged as a bad reply, with the size
// of the whole arrival.
void TestWireCodec::mapAnnouncementRejects_data()
{
    QTest::addColumn<QByteArray>("arrival");
    QTest::addColumn<QString>("logged");
    const QByteArray map = Wire::encodeMap({{u"type"_s, u"Evac"_s}});
    const QByteArray key = testKeys(0).publicKeyDer;
    const QString badReply = u"---Received invalid reply size or type. Size: %1"_s;
    const QString badKey = u"---Received public key is not valid"_s;

    QTest::newRow("empty key") << Wire::encodeByteArrays({map, QByteArray()}) << badKey;
    QTest::newRow("no key array") << Wire::encodeByteArrays({map}) << badKey;
    QTest::newRow("4096-bit key is still a key, garbage is not")
            << Wire::encodeByteArrays({map, QByteArray(300, '\x30')}) << badKey;
    // Well-formed CBOR, but an array at the top where a map is required.
    const QByteArray array = Wire::encodeByteArrays({QCborValue(QCborArray{1, 2}).toCbor(), key});
    QTest::newRow("CBOR array") << array << badReply.arg(array.size());
    // A2 promises two pairs and 64 a text of four bytes, of which three are there.
    const QByteArray broken = Wire::encodeByteArrays({QByteArray::fromHex("A2646B6579"), key});
    QTest::newRow("broken CBOR") << broken << badReply.arg(broken.size());
    QTest::newRow("empty arrival") << QByteArray() << badReply.arg(0);
    // Without lengths in front, the map's own first bytes stand where the list's first length
    // belongs.
    const QByteArray bare = map + key; // not in the list form
    QTest::newRow("bare map") << bare << badReply.arg(bare.size());
}

// The whole list of lines is compared, so a second message for the same arrival would fail as well
// as a missing one.
void TestWireCodec::mapAnnouncementRejects()
{
    QFETCH(QByteArray, arrival);
    QFETCH(QString, logged);
    const LogCapture log;
    QVERIFY(!Announcement::parse(arrival, ip("10.0.0.1"), 0));
    QCOMPARE(LogCapture::takeLines(), QStringList{logged});
}

// Three outcomes: a usable IPv4 address in the report wins over the sender's; an empty, link-local
// or scoped one gives way silently; another text gives way with a log line.
void TestWireCodec::addressRule_data()
{
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("reachable");
    QTest::addColumn<bool>("fallsBack"); // the report's address is not taken, and that is logged
    QTest::newRow("none") << QString() << u"10.0.0.1"_s << false;
    QTest::newRow("other address") << u"10.0.0.99"_s << u"10.0.0.99"_s << false;
    QTest::newRow("link-local") << u"fe80::1"_s << u"10.0.0.1"_s << false;
    QTest::newRow("link-local upper case") << u"FE80::1"_s << u"10.0.0.1"_s << false;
    QTest::newRow("scoped") << u"10.0.0.5%3"_s << u"10.0.0.1"_s << false;
    QTest::newRow("same") << u"10.0.0.1"_s << u"10.0.0.1"_s << false;
    // Whatever else a report names is no address a row can stand for: the device is still
    // listed, under the address it sent from.
    QTest::newRow("quote injected") << u"10.0.0.9\" Evil=\"1"_s << u"10.0.0.1"_s << true;
    QTest::newRow("IPv6") << u"2001:db8::1"_s << u"10.0.0.1"_s << true;
    QTest::newRow("shortened IPv4") << u"10.1"_s << u"10.0.0.1"_s << true;
    QTest::newRow("leading zero") << u"10.0.0.09"_s << u"10.0.0.1"_s << true;
    QTest::newRow("blank") << u" 10.0.0.9"_s << u"10.0.0.1"_s << true;
    QTest::newRow("a name") << u"evac.local"_s << u"10.0.0.1"_s << true;
    QTest::newRow("unspecified") << u"0.0.0.0"_s << u"10.0.0.1"_s << true;
    QTest::newRow("broadcast") << u"255.255.255.255"_s << u"10.0.0.1"_s << true;
    QTest::newRow("multicast") << u"224.0.0.1"_s << u"10.0.0.1"_s << true;
}

void TestWireCodec::addressRule()
{
    QFETCH(QString, reported);
    QFETCH(QString, reachable);
    QFETCH(bool, fallsBack);
    DeviceIdentity device;
    device.kind = Enums::DeviceType::Hub;
    // A well-formed MAC address is needed here: without it the report would be refused before its
    // address could be compared.
    device.mac = u"02:00:00:00:00:01"_s;
    const QByteArray arrival = Announcement::encodeMapForm(
            Announcement::reportMap(device, reported), testKeys(0).publicKeyDer);
    const LogCapture log;
    const Announcement::Reading reading = Announcement::read(arrival, ip("::FFFF:10.0.0.1"), 0);
    QVERIFY(reading.identity);
    QCOMPARE(reading.refusal, Announcement::Refusal::None);
    QCOMPARE(reading.identity->address, reachable);
    const QStringList logged = LogCapture::takeLines();
    if (fallsBack) {
        // Quotes inside the reported text are logged with a backslash in front, so they can't be
        // taken for the closing quote. The replacement changes the expected line in the one row
        // that has such quotes.
        QCOMPARE(logged,
                 QStringList{u"---Received report with an invalid address, the sender's is taken: "
                             "\"%1\""_s.arg(reported)
                                     .replace(u"\" Evil=\""_s, u"\\\" Evil=\\\""_s)});
    } else {
        QVERIFY(logged.isEmpty());
    }
}

// The usual fallback to the sender's address ends here: the report names a host and the sender is
// 2001:db8::5, so neither side offers an IPv4 address. The refusal has its own reason, which read
// returns and parse doesn't show.
void TestWireCodec::announcementFromIpv6SenderIsRefused()
{
    // An IPv6 peer that names no IPv4 address has none a row can hold.
    DeviceIdentity device;
    device.kind = Enums::DeviceType::Hub;
    device.mac = u"02:00:00:00:00:01"_s;
    const QByteArray arrival = Announcement::encodeMapForm(
            Announcement::reportMap(device, u"evac.local"_s), testKeys(0).publicKeyDer);
    const LogCapture log;
    const Announcement::Reading reading = Announcement::read(arrival, ip("2001:db8::5"), 0);
    QVERIFY(!reading.identity);
    QCOMPARE(reading.refusal, Announcement::Refusal::NoIpv4Sender);
}

// Six pairs of hexadecimal digits with colons between them are taken, in upper or lower case.
// Anything else refuses the whole announcement, unlike a faulty address, which falls back to the
// sender's.
void TestWireCodec::macRule_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<bool>("taken");
    QTest::newRow("lower case") << u"02:00:7f:00:0a:05"_s << true;
    QTest::newRow("upper case") << u"02:00:7F:00:0A:05"_s << true;
    QTest::newRow("quote injected") << u"02:00:00:00:00:01\" Type=\"Desk"_s << false;
    QTest::newRow("five pairs") << u"02:00:00:00:01"_s << false;
    QTest::newRow("dashes") << u"02-00-00-00-00-01"_s << false;
    QTest::newRow("not hexadecimal") << u"02:00:00:00:00:0g"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestWireCodec::macRule()
{
    QFETCH(QString, mac);
    QFETCH(bool, taken);
    DeviceIdentity device;
    device.kind = Enums::DeviceType::Evac;
    device.mac = mac;
    const QByteArray arrival = Announcement::encodeMapForm(Announcement::reportMap(device),
                                                           testKeys(0).publicKeyDer);
    const LogCapture log;
    const auto identity = Announcement::parse(arrival, ip("10.0.0.1"), 0);
    QCOMPARE(identity.has_value(), taken);
    // The text is kept as reported: the upper case row comes back in upper case, so comparing two
    // addresses from reports has to allow for that.
    if (taken)
        QCOMPARE(identity->mac, mac);
    else
        QCOMPARE(LogCapture::takeLines().size(), 1);
}

// The inputs break one layer each: frame lengths, array lengths, then CBOR itself. fromHex skips
// the spaces, which only set the length apart from what follows.
void TestWireCodec::malformedInputNeverCrashes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = Wire::plainFrame(Command::handshakeRequest(testKeys(1).publicKeyDer));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray(1, '\x01');
    QTest::newRow("truncated frame") << good.left(good.size() - 1);
    QTest::newRow("length past the end") << QByteArray::fromHex("00 7FFFFFF0 00000001 A0");
    // Three null lengths in a row: a complete list as far as the lengths go, but with no map in
    // it.
    QTest::newRow("null arrays") << QByteArray::fromHex("FFFFFFFFFFFFFFFFFFFFFFFF");
    QTest::newRow("garbage CBOR") << QByteArray::fromHex("00000004 FFFFFFFF");
    // 0x81 opens an array of one element, so this is 5000 arrays inside one another with nothing
    // at the bottom. A reader that calls itself for each level needs a limit on the depth.
    QTest::newRow("deep CBOR nesting") << QByteArray(5000, '\x81');
    // BB announces a map whose number of pairs fills the next eight bytes, here the largest signed
    // 64-bit number.
    QTest::newRow("huge CBOR length") << QByteArray::fromHex("BB7FFFFFFFFFFFFFFF");
    QTest::newRow("random") << QByteArray::fromHex("9D2F00FF10A4C3000000FF81");
}

// Most results are dropped on purpose: the test is that the calls return.
void TestWireCodec::malformedInputNeverCrashes()
{
    QFETCH(QByteArray, bytes);
    const LogCapture log;
    // Every reader on every input: a value or an empty result, never a crash (the suite runs
    // under the address and undefined-behaviour sanitizers).
    bool complete = false;
    Wire::decodeByteArrays(bytes, &complete);
    if (const auto frame = Wire::decodeFrame(bytes))
        Wire::decodeMessage(frame->payload);
    const Wire::Message message = Wire::decodeMessage(bytes);
    DeviceReply::fromMessage(message);
    Wire::decodeMap(bytes);
    Wire::splitTimestamp(bytes);
    QVERIFY(!Announcement::parse(bytes, ip("10.0.0.1"), 0)); // none of them is an announcement
    // The fixed forms are chosen by length, so the input is cut or padded to 36 and to 100 bytes
    // to reach their readers. The fill bytes differ, which gives texts that end at once in one
    // case and no zero byte to stop at in the other.
    Announcement::parse(bytes.leftJustified(36, '\0', true), ip("10.0.0.1"), 0);
    Announcement::parse(bytes.leftJustified(100, '\xFF', true), ip("10.0.0.1"), 0);
    Crypto::decodeSealedMessage(bytes);
    Command::legacyReplyStatus(bytes);
    Command::legacyUpdateArchiveLength(bytes);
    Probe::addressFromProbe(bytes, true);
}

// The rows go to cborLengthsFit, which walks the bytes before the CBOR reader may allocate for
// them. It weighs three things: declared sizes against the bytes left, the depth of nesting, and
// the number of containers against the size of the input.
void TestWireCodec::declaredLengthsMustFitTheBytes_data()
{
    // Rows marked "fuzz" are reproducers the fuzzers found: a few bytes that declared a count
    // far beyond them made the CBOR reader allocate for it.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fits");
    // 9a announces an array with a four-byte count, a7b0ffff, and a single byte follows.
    QTest::newRow("fuzz: CBOR array count beyond") << QByteArray::fromHex("9aa7b0ffffb0") << false;
    QTest::newRow("fuzz: CBOR array of 23631 in 4 bytes")
            << QByteArray::fromHex("995c4f1a") << false;
    // A map of 8 pairs whose first key is an array of 0x9999 = 39321 elements, with no bytes left
    // for them.
    QTest::newRow("fuzz: CBOR map holding a long array")
            << QByteArray::fromHex("a8999999") << false;
    QTest::newRow("byte string beyond") << QByteArray::fromHex("5a7fffffff00") << false;
    // a3 promises three pairs and two are there: "a" with 1 and "b" with 2.
    QTest::newRow("map pairs beyond") << QByteArray::fromHex("a3616101616202") << false;
    // The closing 01 makes this well-formed, so the depth alone is the reason to refuse it.
    QTest::newRow("nesting too deep") << QByteArray(2000, '\x81') + QByteArray(1, '\x01') << false;
    QTest::newRow("map that fits") << QByteArray::fromHex("a2616101616282f5f6") << true;
    // The map ends after the empty byte string 40; the two bytes behind it are not counted against
    // it.
    QTest::newRow("map with trailing bytes") << QByteArray::fromHex("a1616140ff00") << true;
    // Indefinite lengths declare nothing to compare with the bytes. The map, the byte string in
    // two parts and the array each end at their own ff.
    QTest::newRow("indefinite map and string")
            << QByteArray::fromHex("bf61615f4178417aff61629f01ffff") << true;
    QTest::newRow("tagged and float") << QByteArray::fromHex("a16161c1fb3ff8000000000000") << true;

    // Every array, map and tag costs the reader a heap block; a container a byte would make a
    // megabyte reply take hundreds of megabytes.
    QFile tagChain(QString::fromUtf8(HALVION_TEST_FIXTURES)
                   + u"/fuzz/wire-message-tag-chain.cbor"_s);
    // A missing fixture fails here; an empty array in its place would be refused too and let the
    // row pass without testing the chain.
    QVERIFY(tagChain.open(QIODevice::ReadOnly));
    // The limit for 2288 bytes is 256 + 143 = 399 containers, far below 2248.
    QTest::newRow("fuzz: 2248 tags and arrays in 2288 bytes") << tagChain.readAll() << false;
    // Builds a map with the single key "a" holding an array of count copies of element. 99 takes a
    // count of two bytes, highest first: 300 is 01 2C. The bytes in front of the elements number
    // 6.
    const auto mapOfArray = [](int count, const QByteArray &element) -> QByteArray {
        return QByteArray::fromHex("a1616199") + QByteArray(1, char(count >> 8))
                + QByteArray(1, char(count & 0xFF)) + element.repeated(count);
    };
    // 302 containers in 606 bytes: beyond 256 plus one per 16 bytes.
    QTest::newRow("300 one-element arrays")
            << mapOfArray(300, QByteArray::fromHex("8100")) << false;
    // What replies really hold: records of texts, here 300 maps of one 11-letter text each.
    QTest::newRow("300 records of 15 bytes")
            << mapOfArray(300, QByteArray::fromHex("a1616e6b") + QByteArray("voice-name!")) << true;
    // The other side of the limit: 255 arrays, the one around them and the map make 257 containers
    // in 516 bytes, where 256 + 32 = 288 are allowed.
    QTest::newRow("255 one-element arrays") << mapOfArray(255, QByteArray::fromHex("8100")) << true;
}

// Ties the check to its users: what cborLengthsFit refuses must also give no map from decodeMap
// and decodeMessage, and what it accepts must really decode.
void TestWireCodec::declaredLengthsMustFitTheBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fits);
    QCOMPARE(Wire::cborLengthsFit(bytes), fits);
    if (!fits) {
        QVERIFY(!Wire::decodeMap(bytes));
        QVERIFY(!Wire::decodeMessage(bytes).isMap);
    } else {
        QVERIFY(Wire::decodeMap(bytes));
    }
    // A list whose first length runs past the end is no list: nothing is taken from it.
    bool complete = true;
    // The length 7fffff00 is over two billion, more than any row has. The flag starts as true so
    // that a reader that forgets to clear it fails.
    const QList<QByteArray> arrays
            = Wire::decodeByteArrays(QByteArray::fromHex("7fffff00") + bytes, &complete);
    QVERIFY(!complete);
    QVERIFY(arrays.isEmpty());
    // Complete lists still read back to their very bytes, null and empty arrays included.
    const QByteArray list = Wire::encodeByteArrays({bytes, QByteArray(), QByteArray(""), bytes});
    const QList<QByteArray> read = Wire::decodeByteArrays(list, &complete);
    QVERIFY(complete);
    QCOMPARE(read.size(), 4);
    // Null and empty must stay apart after reading, or encoding the list again would write
    // 00000000 in place of FFFFFFFF and the last comparison would fail.
    QVERIFY(read.at(1).isNull());
    QVERIFY(!read.at(2).isNull());
    QCOMPARE(Wire::encodeByteArrays(read), list);
}

// The fields are measured in bytes and the texts in characters, so a cut has to fall back to the
// last character that fits whole.
void TestWireCodec::fixedTextsAreCutBetweenCharacters()
{
    // Fuzz: a long-form serial of 19 bytes whose last character did not fit whole came back
    // with half a character (a replacement mark) at its end.
    DeviceIdentity identity;
    identity.kind = Enums::DeviceType::Hub;
    identity.versionMajor = 85;
    // The field has room for 19 bytes: 17 letters and one two-byte character fill it exactly, and
    // the second such character is dropped entirely.
    identity.serial = u"ABCDEFGHIJKLMNOPQ\u00e9\u00e9"_s; // 17 + 2 + 2 bytes
    // Of 63 bytes, 31 characters of two bytes use 62; the odd byte stays unused, since half a
    // character can't be read back.
    identity.name = QString(40, QChar(0x0416)); // 80 bytes for a field of 63
    const QByteArray mac = QByteArray::fromHex("020000000009");
    const auto read
            = Announcement::parse(Announcement::encodeLongFixed(identity, mac), ip("10.0.0.9"), 0);
    QVERIFY(read);
    QCOMPARE(read->serial, u"ABCDEFGHIJKLMNOPQ\u00e9"_s);
    QCOMPARE(read->name, QString(31, QChar(0x0416)));
    // The short form has 6 bytes for the serial, so the same text is cut there to its first six
    // letters.
    const auto shortRead
            = Announcement::parse(Announcement::encodeShortFixed(identity, mac), ip("10.0.0.9"), 0);
    QVERIFY(shortRead);
    QCOMPARE(shortRead->serial, u"ABCDEF"_s);
}

// Runs the tests with a QCoreApplication and no GUI, so no display is needed. The moc output is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestWireCodec)
#include "tst_wire_codec.moc"
