namespace TarvelMediaControl
{
    /// <summary>
    /// A player's play status, as the video library reports it. The module itself gives
    /// <see cref="Playing"/> and <see cref="None"/> their meaning; the other values are those of
    /// the open video library, and a vendor library may report values of its own, which keep
    /// their number.
    /// </summary>
    public enum PlayStatus
    {
        /// <summary>No status reported yet (or the session is closed).</summary>
        None = -1,

        /// <summary>No stream open.</summary>
        Stopped = 0,

        /// <summary>Paused, also after a single frame step.</summary>
        Paused = 1,

        /// <summary>Playing, at any speed, in either direction.</summary>
        Playing = 2,

        /// <summary>Held at the first or last frame of a recorded stretch.</summary>
        AtRecordingEdge = 3,
    }

    /// <summary>The picture format of a snapshot file.</summary>
    public enum SnapshotFormat
    {
        /// <summary>A 24-bit Windows bitmap (.bmp).</summary>
        Bmp = 0,

        /// <summary>A JPEG picture (.jpg).</summary>
        Jpeg = 1,
    }
}
