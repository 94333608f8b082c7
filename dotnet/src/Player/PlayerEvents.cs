using System;

namespace TarvelMediaControl
{
    /// <summary>A channel's play status changed.</summary>
    public sealed class PlayStatusEventArgs : EventArgs
    {
        /// <summary>Makes the arguments of one play status report.</summary>
        /// <param name="channel">The channel.</param>
        /// <param name="status">Its new play status.</param>
        public PlayStatusEventArgs(int channel, PlayStatus status)
        {
            Channel = channel;
            Status = status;
        }

        /// <summary>The channel whose status changed.</summary>
        public int Channel { get; private set; }

        /// <summary>Its new play status.</summary>
        public PlayStatus Status { get; private set; }
    }

    /// <summary>The device's connection status changed.</summary>
    public sealed class DeviceStatusEventArgs : EventArgs
    {
        /// <summary>Makes the arguments of one device status report.</summary>
        /// <param name="channel">The channel, or 0 for the device as a whole.</param>
        /// <param name="status">The video library's status value.</param>
        public DeviceStatusEventArgs(int channel, int status)
        {
            Channel = channel;
            Status = status;
        }

        /// <summary>The channel, or 0 for the device as a whole.</summary>
        public int Channel { get; private set; }

        /// <summary>The video library's status value, unchanged (the open video library: 1 logged
        /// in, 0 logged out).</summary>
        public int Status { get; private set; }
    }

    /// <summary>The time of the frame on show, once a second while the player plays.</summary>
    public sealed class FrameTimeEventArgs : EventArgs
    {
        /// <summary>Makes the arguments of one frame time report.</summary>
        /// <param name="frameTime">The frame's time on the device's clock, with the device's offset
        /// from UTC.</param>
        /// <param name="text">The time as the library wrote it.</param>
        public FrameTimeEventArgs(DateTimeOffset frameTime, string text)
        {
            FrameTime = frameTime;
            Text = text;
        }

        /// <summary>The frame's time: its <see cref="DateTimeOffset.DateTime"/> is the device's
        /// clock reading, its <see cref="DateTimeOffset.Offset"/> the device's offset from UTC (whole
        /// minutes), so <see cref="DateTimeOffset.UtcDateTime"/> is the moment.</summary>
        public DateTimeOffset FrameTime { get; private set; }

        /// <summary>The time as the video library wrote it ("yyyy-MM-dd HH:mm:ss").</summary>
        public string Text { get; private set; }
    }
}
