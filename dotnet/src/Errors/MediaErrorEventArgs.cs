using System;

namespace TarvelMediaControl
{
    /// <summary>An error that a vendor library reported on its own thread: its code and
    /// text.</summary>
    public sealed class MediaErrorEventArgs : EventArgs
    {
        /// <summary>Makes the arguments of one reported error.</summary>
        /// <param name="code">The library's error code, unchanged.</param>
        /// <param name="description">The library's description; may be null.</param>
        public MediaErrorEventArgs(int code, string description)
        {
            Code = code;
            Description = description;
        }

        /// <summary>The library's error code, unchanged.</summary>
        public int Code { get; private set; }

        /// <summary>The library's description of the error; null when it gave none.</summary>
        public string Description { get; private set; }

        /// <summary>The error as an exception, for a host that rethrows or logs it as one.</summary>
        /// <returns>A <see cref="MediaControlException"/> with this code and description.</returns>
        public MediaControlException ToException()
        {
            return new MediaControlException(Code, Description ?? ("error " + Code));
        }
    }
}
