// Times as the video and alarm libraries write them: "yyyy-MM-dd HH:mm:ss"
// on the device's own clock, with no zone and no fraction. A DateTime is
// written as its wall-clock reading whatever its Kind: the device's clock is
// neither the host's local time nor UTC.
using System;
using System.Globalization;

namespace TarvelMediaControl
{
    internal static class DeviceTime
    {
        public const string Format = "yyyy-MM-dd HH:mm:ss";

        public static string Text(DateTime time)
        {
            return time.ToString(Format, CultureInfo.InvariantCulture);
        }

        public static bool TryParse(string text, out DateTime time)
        {
            return DateTime.TryParseExact(text, Format, CultureInfo.InvariantCulture,
                                          DateTimeStyles.None, out time);
        }
    }
}
