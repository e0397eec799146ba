/*
 * Feeds XML to the reader of device descriptions and compares the fields that come back, or checks
 * that nothing does. The tests go through Read, which turns the text into the QByteArray the
 * reader takes. One input is made by the simulated TV, so a change to its XML shows up here too;
 * the others are written out to try nesting, broken XML and overlong text.
 */
#include "platform/qt_find/description_reader.h"

#include <gtest/gtest.h>

#include "tools/tvsim/description_server.h"

namespace kelvarin::qt {
namespace {

std::optional<discovery::DeviceDescription> Read(const std::string& xml) {
    return ReadDescription(QByteArray::fromStdString(xml));
}

TEST(DescriptionReader, ReadsTheTvsDescription) {
    const std::optional<discovery::DeviceDescription> read = Read(tvsim::DescriptionXml({}));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->deviceType, "urn:schemas-sharp-co-jp:device:AquosIPC:1");
    EXPECT_EQ(read->friendlyName, "AQUOS LE650U");
    EXPECT_EQ(read->manufacturer, "Sharp Corporation");
    // A line break inside a value is kept; the next test shows that blanks around a value are
    // dropped.
    EXPECT_EQ(read->modelName, "AQUOS \nLC-60LE650U");
    EXPECT_EQ(read->modelNumber, "1.0W");
    EXPECT_EQ(read->udn, "uuid:e94ee5fe-0a78-11e1-b06a-34f62d000001");
    EXPECT_TRUE(read->ipControl);
}

TEST(DescriptionReader, TakesTheRootDevicesFieldsAndSeesTheIpControlOfAnEmbeddedOne) {
    // The inner device repeats deviceType, friendlyName and UDN, so a reader that ignored nesting
    // would return "inner" and "uuid:inner". The IP control service stands only in the inner
    // device, so ipControl can be true only if embedded devices are searched as well.
    const std::optional<discovery::DeviceDescription> read = Read(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><URLBase>http://x/</URLBase><device>"
        "<deviceType>urn:schemas-upnp-org:device:MediaRenderer:1</deviceType>"
        "<friendlyName> Living &amp; room </friendlyName><manufacturer>Sharp</manufacturer>"
        "<modelName><![CDATA[LC-40]]></modelName><UDN>uuid:root</UDN>"
        "<deviceList><device><deviceType>urn:other:device:Thing:1</deviceType><friendlyName>inner</friendlyName>"
        "<UDN>uuid:inner</UDN><serviceList><service>"
        "<serviceType>urn:schemas-sharp-co-jp:service:X_IPcontrol:1</serviceType>"
        "</service></serviceList></device></deviceList></device></root>");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->deviceType, "urn:schemas-upnp-org:device:MediaRenderer:1");
    EXPECT_EQ(read->friendlyName, "Living & room");
    EXPECT_EQ(read->modelName, "LC-40");
    EXPECT_EQ(read->udn, "uuid:root");
    EXPECT_TRUE(read->ipControl);
}

TEST(DescriptionReader, RefusesWhatIsNoDescription) {
    // Well-formed XML is refused too when the root element is not root or holds no device. In the
    // last entry each entity is ten of the one before: a is 10 characters, e is 100,000, and the
    // name would grow to 400,000.
    for (const char* xml : {
             "",
             "not xml at all",
             "<root><device><friendlyName>cut off",
             "<root><device><friendlyName>a</modelName></device></root>",
             "<root></root>",
             "<html><device><friendlyName>TV</friendlyName></device></html>",
             "<root><device/></root><root><device/></root>",
             "<root><device><UDN>uuid:a</UDN></device></root>trailing",
             "<!DOCTYPE root [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
             "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
             "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]><root><device><friendlyName>&e;&e;&e;&e;</friendlyName>"
             "</device></root>",
         }) {
        EXPECT_FALSE(Read(xml)) << xml;
    }
}

TEST(DescriptionReader, KeepsEachFieldWithinItsLimit) {
    const std::optional<discovery::DeviceDescription> read =
        Read("<root><device><friendlyName>" + std::string(100000, 'n') + "</friendlyName></device></root>");
    ASSERT_TRUE(read);
    // An overlong name is cut to exactly the limit, and the description still counts as read.
    EXPECT_EQ(read->friendlyName.size(), discovery::kDescriptionFieldLimit);
}

}  // namespace
}  // namespace kelvarin::qt
