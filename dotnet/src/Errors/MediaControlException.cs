using System;

namespace TarvelMediaControl
{
    /// <summary>
    /// A failure that the module or one of the vendor libraries behind it reported: the
    /// library's own code in <see cref="Code"/>, and its description in
    /// <see cref="Exception.Message"/>.
    /// </summary>
    /// <remarks>
    /// Misuse of a member (a null or over-long text, a member called after
    /// <c>Dispose</c>, a second export or listener in one process) is never reported with this
    /// type but with <see cref="ArgumentException"/>, <see cref="ObjectDisposedException"/> or
    /// <see cref="InvalidOperationException"/>.
    /// </remarks>
    public class MediaControlException : Exception
    {
        /// <summary>Makes the exception for a code and the library's description of it.</summary>
        /// <param name="code">The library's code, unchanged.</param>
        /// <param name="message">What failed, with the library's own text where it gave one.</param>
        public MediaControlException(int code, string message) : base(message)
        {
            Code = code;
        }

        /// <summary>Makes the exception for a code, a description and the exception behind
        /// it.</summary>
        /// <param name="code">The library's code, unchanged.</param>
        /// <param name="message">What failed, with the library's own text where it gave one.</param>
        /// <param name="innerException">What the failure was found through.</param>
        public MediaControlException(int code, string message, Exception innerException)
            : base(message, innerException)
        {
            Code = code;
        }

        /// <summary>
        /// The library's code for the failure, as the library gave it: the video library's error
        /// code for an export, the alarm library's result for a start, the module's result code
        /// for a player command; -1 where no library gave a code.
        /// </summary>
        public int Code { get; private set; }
    }
}
