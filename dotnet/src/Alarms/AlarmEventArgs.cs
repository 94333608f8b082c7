using System;
using System.Globalization;
using System.Net;

namespace TarvelMediaControl
{
    /// <summary>One alarm from a device, its values typed; the library's texts are kept beside
    /// them unchanged.</summary>
    public sealed class AlarmEventArgs : EventArgs
    {
        /// <summary>Makes the arguments of one alarm from the alarm library's values.</summary>
        /// <param name="timeDate">When the device raised it, as the library gave it.</param>
        /// <param name="ipaddr">The sending device's address, as the library gave it.</param>
        /// <param name="channel">The device's channel.</param>
        /// <param name="alarmType">The library's alarm type code.</param>
        /// <param name="messageId">The device's message identifier.</param>
        /// <param name="messageText">The device's message.</param>
        /// <param name="information">Further information from the device.</param>
        public AlarmEventArgs(string timeDate, string ipaddr, int channel, int alarmType,
                              string messageId, string messageText, string information)
        {
            TimeText = timeDate;
            AddressText = ipaddr;
            Channel = channel;
            AlarmType = alarmType;
            MessageId = messageId;
            MessageText = messageText;
            Information = information;
            DateTime time;
            if (DeviceTime.TryParse(timeDate, out time) ||
                DateTime.TryParse(timeDate, CultureInfo.InvariantCulture, DateTimeStyles.None,
                                  out time))
            {
                Time = time;
            }
            IPAddress address;
            if (IPAddress.TryParse(ipaddr ?? "", out address))
            {
                Address = address;
            }
        }

        /// <summary>When the device raised the alarm, on the device's clock
        /// (<see cref="DateTimeKind.Unspecified"/>); null when <see cref="TimeText"/> is not a
        /// time.</summary>
        public DateTime? Time { get; private set; }

        /// <summary>The address of the device that sent the alarm; null when
        /// <see cref="AddressText"/> is not an address.</summary>
        public IPAddress Address { get; private set; }

        /// <summary>The device's channel.</summary>
        public int Channel { get; private set; }

        /// <summary>The alarm library's alarm type code.</summary>
        public int AlarmType { get; private set; }

        /// <summary>The device's message identifier.</summary>
        public string MessageId { get; private set; }

        /// <summary>The device's message.</summary>
        public string MessageText { get; private set; }

        /// <summary>Further information from the device.</summary>
        public string Information { get; private set; }

        /// <summary>The alarm's time as the library gave it.</summary>
        public string TimeText { get; private set; }

        /// <summary>The sender's address as the library gave it.</summary>
        public string AddressText { get; private set; }
    }
}
