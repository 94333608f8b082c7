// The video library's device object and its picture object, with their
// factories. The library is called through the virtual tables, so every slot
// from 0 up to the highest one used is declared in table order: slots the
// system never calls carry a placeholder name (ReservedNNN), slots it calls
// whose meaning the library does not document carry their number (OpNNN).
// Neither interface has a virtual destructor: objects are released with
// their Delete function.
#pragma once

#include "platform/win32/win32.h"
#include "sdk/app_listener.h"
#include "sdk/export.h"
#include "sdk/records.h"

// Position 83, CapturePicture, takes a VidrexPicture pointer before that class is defined further
// down, and a pointer needs only the name. Without this line that declaration would not compile.
// Calling through such a pointer needs the full definition, so inline code added to Vidrex could
// not use a picture's functions; it would have to go after the picture class.
class VidrexPicture;

// A call compiles to an indexed jump through the object's table, so a declaration's place in this
// list, not its name, decides which library function runs. GetFrameTime at position 70 sits 70 * 8
// = 560 bytes into a 64-bit table, or 280 into a 32-bit one; one virtual function added or removed
// above it would send that call to a neighbour with other parameters. Names stay unique because
// some compilers group overloads together in the table. The Reserved bodies return 0, so a derived
// class has to override only the pure functions before it can be instantiated.
class Vidrex {
  public:
    /*   0 */ virtual LONG Reserved000() { return 0; }
    /*   1 */ virtual LONG GetConnectStatus() = 0;
    /*   2 */ virtual LONG Reserved002() { return 0; }
    /*   3 */ virtual void Close() = 0;
    /*   4 */ virtual LONG Reserved004() { return 0; }
    /*   5 */ virtual LONG Reserved005() { return 0; }
    /*   6 */ virtual LONG Reserved006() { return 0; }
    /*   7 */ virtual LONG Reserved007() { return 0; }
    /*   8 */ virtual LONG Reserved008() { return 0; }
    /*   9 */ virtual LONG Reserved009() { return 0; }
    /*  10 */ virtual LONG Reserved010() { return 0; }
    /*  11 */ virtual LONG SetDeviceType(LONG deviceType) = 0;
    /*  12 */ virtual LONG Reserved012() { return 0; }
    /*  13 */ virtual LONG SetIPAddress(const char* address) = 0;
    /*  14 */ virtual LONG Reserved014() { return 0; }
    /*  15 */ virtual LONG SetPort(LONG port) = 0;
    /*  16 */ virtual LONG Reserved016() { return 0; }
    /*  17 */ virtual LONG Reserved017() { return 0; }
    /*  18 */ virtual LONG Reserved018() { return 0; }
    /*  19 */ virtual LONG Reserved019() { return 0; }
    /*  20 */ virtual LONG Reserved020() { return 0; }
    /*  21 */ virtual LONG Reserved021() { return 0; }
    /*  22 */ virtual LONG Reserved022() { return 0; }
    /*  23 */ virtual LONG Reserved023() { return 0; }
    /*  24 */ virtual LONG Reserved024() { return 0; }
    /*  25 */ virtual LONG GetOpenStatus() = 0;
    /*  26 */ virtual LONG SetUserName(const char* userName) = 0;
    /*  27 */ virtual LONG Reserved027() { return 0; }
    /*  28 */ virtual LONG SetPassword(const char* password) = 0;
    /*  29 */ virtual LONG Reserved029() { return 0; }
    /*  30 */ virtual LONG Reserved030() { return 0; }
    /*  31 */ virtual LONG Reserved031() { return 0; }
    /*  32 */ virtual LONG Reserved032() { return 0; }
    /*  33 */ virtual LONG Reserved033() { return 0; }
    /*  34 */ virtual LONG Reserved034() { return 0; }
    /*  35 */ virtual LONG Reserved035() { return 0; }
    /*  36 */ virtual LONG Reserved036() { return 0; }
    /*  37 */ virtual LONG Reserved037() { return 0; }
    /*  38 */ virtual LONG Reserved038() { return 0; }
    /*  39 */ virtual LONG Reserved039() { return 0; }
    /*  40 */ virtual LONG Op40(LONG value) = 0;
    /*  41 */ virtual LONG Reserved041() { return 0; }
    /*  42 */ virtual LONG Reserved042() { return 0; }
    /*  43 */ virtual LONG Reserved043() { return 0; }
    /*  44 */ virtual LONG Op44(IAppListener* listener) = 0;
    /*  45 */ virtual LONG Reserved045() { return 0; }
    /*  46 */ virtual LONG Reserved046() { return 0; }
    /*  47 */ virtual LONG Reserved047() { return 0; }
    /*  48 */ virtual LONG Reserved048() { return 0; }
    /*  49 */ virtual LONG Reserved049() { return 0; }
    /*  50 */ virtual LONG Reserved050() { return 0; }
    /*  51 */ virtual LONG Reserved051() { return 0; }
    /*  52 */ virtual LONG Reserved052() { return 0; }
    /*  53 */ virtual LONG Reserved053() { return 0; }
    /*  54 */ virtual LONG Reserved054() { return 0; }
    /*  55 */ virtual LONG Reserved055() { return 0; }
    /*  56 */ virtual LONG Reserved056() { return 0; }
    /*  57 */ virtual LONG Reserved057() { return 0; }
    /*  58 */ virtual LONG Reserved058() { return 0; }
    /*  59 */ virtual LONG Reserved059() { return 0; }
    /*  60 */ virtual LONG Reserved060() { return 0; }
    /*  61 */ virtual LONG Reserved061() { return 0; }
    /*  62 */ virtual LONG Reserved062() { return 0; }
    /*  63 */ virtual LONG Reserved063() { return 0; }
    /*  64 */ virtual LONG Reserved064() { return 0; }
    /*  65 */ virtual LONG Reserved065() { return 0; }
    /*  66 */ virtual LONG Reserved066() { return 0; }
    /*  67 */ virtual LONG Reserved067() { return 0; }
    /*  68 */ virtual LONG Op68(void* value) = 0;
    /*  69 */ virtual LONG Op69(void* value) = 0;
    /*  70 */ virtual void GetFrameTime(SVIDEO_FRAMETIME* frameTime) = 0;
    /*  71 */ virtual LONG OpenLive(LONG channel, LONG& out, LONG flag, IAppCallBack* callBack) = 0;
    /*  72 */ virtual LONG OpenArchive(LONG channel, const char* time, LONG& out, LONG flag,
                                       IAppCallBack* callBack) = 0;
    /*  73 */ virtual LONG Reserved073() { return 0; }
    /*  74 */ virtual LONG PlayControl(LONG command, LONG parameter, LONG& out, LONG flag,
                                       IAppCallBack* callBack) = 0;
    /*  75 */ virtual LONG Reserved075() { return 0; }
    /*  76 */ virtual LONG GetPlayState() = 0;
    /*  77 */ virtual LONG Reserved077() { return 0; }
    /*  78 */ virtual LONG Reserved078() { return 0; }
    /*  79 */ virtual LONG Reserved079() { return 0; }
    /*  80 */ virtual LONG SetDisplayWindow(HWND window) = 0;
    /*  81 */ virtual LONG Reserved081() { return 0; }
    /*  82 */ virtual void Op82() = 0;
    /*  83 */ virtual LONG CapturePicture(VidrexPicture* picture) = 0;
    /*  84 */ virtual LONG Reserved084() { return 0; }
    /*  85 */ virtual LONG Reserved085() { return 0; }
    /*  86 */ virtual LONG Reserved086() { return 0; }
    /*  87 */ virtual LONG Reserved087() { return 0; }
    /*  88 */ virtual LONG Reserved088() { return 0; }
    /*  89 */ virtual LONG Reserved089() { return 0; }
    /*  90 */ virtual LONG Reserved090() { return 0; }
    /*  91 */ virtual LONG Reserved091() { return 0; }
    /*  92 */ virtual LONG Reserved092() { return 0; }
    /*  93 */ virtual LONG Reserved093() { return 0; }
    /*  94 */ virtual LONG Reserved094() { return 0; }
    /*  95 */ virtual LONG Reserved095() { return 0; }
    /*  96 */ virtual LONG Reserved096() { return 0; }
    /*  97 */ virtual LONG Reserved097() { return 0; }
    /*  98 */ virtual LONG Reserved098() { return 0; }
    /*  99 */ virtual LONG Reserved099() { return 0; }
    /* 100 */ virtual LONG Reserved100() { return 0; }
    /* 101 */ virtual LONG Reserved101() { return 0; }
    /* 102 */ virtual LONG Reserved102() { return 0; }
    /* 103 */ virtual LONG Reserved103() { return 0; }
    /* 104 */ virtual LONG Reserved104() { return 0; }
    /* 105 */ virtual LONG Reserved105() { return 0; }
    /* 106 */ virtual LONG Reserved106() { return 0; }
    /* 107 */ virtual LONG Reserved107() { return 0; }
    /* 108 */ virtual LONG Reserved108() { return 0; }
    /* 109 */ virtual LONG Reserved109() { return 0; }
    /* 110 */ virtual LONG Reserved110() { return 0; }
    /* 111 */ virtual LONG Reserved111() { return 0; }
    /* 112 */ virtual LONG Reserved112() { return 0; }
    /* 113 */ virtual LONG Reserved113() { return 0; }
    /* 114 */ virtual LONG Reserved114() { return 0; }
    /* 115 */ virtual LONG Reserved115() { return 0; }
    /* 116 */ virtual LONG Reserved116() { return 0; }
    /* 117 */ virtual LONG Reserved117() { return 0; }
    /* 118 */ virtual LONG Reserved118() { return 0; }
    /* 119 */ virtual LONG Reserved119() { return 0; }
    /* 120 */ virtual LONG Reserved120() { return 0; }
    /* 121 */ virtual LONG Reserved121() { return 0; }
    /* 122 */ virtual LONG Reserved122() { return 0; }
    /* 123 */ virtual LONG Reserved123() { return 0; }
    /* 124 */ virtual LONG Reserved124() { return 0; }
    /* 125 */ virtual LONG Reserved125() { return 0; }
    /* 126 */ virtual LONG Reserved126() { return 0; }
    /* 127 */ virtual LONG Reserved127() { return 0; }
    /* 128 */ virtual LONG Reserved128() { return 0; }
    /* 129 */ virtual LONG Reserved129() { return 0; }
    /* 130 */ virtual LONG Reserved130() { return 0; }
    /* 131 */ virtual LONG Reserved131() { return 0; }
    /* 132 */ virtual LONG Reserved132() { return 0; }
    /* 133 */ virtual LONG Reserved133() { return 0; }
    /* 134 */ virtual LONG Reserved134() { return 0; }
    /* 135 */ virtual LONG Reserved135() { return 0; }
    /* 136 */ virtual LONG Reserved136() { return 0; }
    /* 137 */ virtual LONG Reserved137() { return 0; }
    /* 138 */ virtual LONG Reserved138() { return 0; }
    /* 139 */ virtual LONG Reserved139() { return 0; }
    /* 140 */ virtual LONG Reserved140() { return 0; }
    /* 141 */ virtual LONG Reserved141() { return 0; }
    /* 142 */ virtual LONG Reserved142() { return 0; }
    /* 143 */ virtual LONG Reserved143() { return 0; }
    /* 144 */ virtual LONG Reserved144() { return 0; }
    /* 145 */ virtual LONG Reserved145() { return 0; }
    /* 146 */ virtual LONG Reserved146() { return 0; }
    /* 147 */ virtual LONG Reserved147() { return 0; }
    /* 148 */ virtual LONG Reserved148() { return 0; }
    /* 149 */ virtual LONG Reserved149() { return 0; }
    /* 150 */ virtual LONG Reserved150() { return 0; }
    /* 151 */ virtual LONG Reserved151() { return 0; }
    /* 152 */ virtual LONG Reserved152() { return 0; }
    /* 153 */ virtual LONG Reserved153() { return 0; }
    /* 154 */ virtual LONG Reserved154() { return 0; }
    /* 155 */ virtual LONG Reserved155() { return 0; }
    /* 156 */ virtual LONG Reserved156() { return 0; }
    /* 157 */ virtual LONG Reserved157() { return 0; }
    /* 158 */ virtual LONG Reserved158() { return 0; }
    /* 159 */ virtual LONG Reserved159() { return 0; }
    /* 160 */ virtual LONG Reserved160() { return 0; }
    /* 161 */ virtual LONG Reserved161() { return 0; }
    /* 162 */ virtual LONG Reserved162() { return 0; }
    /* 163 */ virtual LONG Reserved163() { return 0; }
    /* 164 */ virtual LONG Reserved164() { return 0; }
    /* 165 */ virtual LONG Reserved165() { return 0; }
    /* 166 */ virtual LONG Reserved166() { return 0; }
    /* 167 */ virtual LONG Reserved167() { return 0; }
    /* 168 */ virtual LONG Reserved168() { return 0; }
    /* 169 */ virtual LONG Reserved169() { return 0; }
    /* 170 */ virtual LONG Reserved170() { return 0; }
    /* 171 */ virtual LONG Reserved171() { return 0; }
    /* 172 */ virtual LONG Reserved172() { return 0; }
    /* 173 */ virtual LONG Reserved173() { return 0; }
    /* 174 */ virtual LONG Reserved174() { return 0; }
    /* 175 */ virtual LONG Reserved175() { return 0; }
    /* 176 */ virtual LONG Reserved176() { return 0; }
    /* 177 */ virtual LONG Reserved177() { return 0; }
    /* 178 */ virtual LONG GetAdapterCount() = 0;
    /* 179 */ virtual LONG GetAdapterName(LONG index, char* buffer, LONG bufferSize) = 0;
    /* 180 */ virtual LONG SelectAdapter(LONG index) = 0;
    /* 181 */ virtual LONG Reserved181() { return 0; }
    /* 182 */ virtual LONG Reserved182() { return 0; }
    /* 183 */ virtual LONG Reserved183() { return 0; }
    /* 184 */ virtual LONG SetExportListener(IAppListener* listener) = 0;
    /* 185 */ virtual LONG Reserved185() { return 0; }
    /* 186 */ virtual LONG Reserved186() { return 0; }
    /* 187 */ virtual LONG Reserved187() { return 0; }
    /* 188 */ virtual LONG Reserved188() { return 0; }
    /* 189 */ virtual LONG Reserved189() { return 0; }
    /* 190 */ virtual LONG Reserved190() { return 0; }
    /* 191 */ virtual LONG Reserved191() { return 0; }
    /* 192 */ virtual LONG Op192(LONG value) = 0;
    /* 193 */ virtual LONG Reserved193() { return 0; }
    /* 194 */ virtual LONG Op194(LONG value) = 0;
    /* 195 */ virtual LONG Reserved195() { return 0; }
    /* 196 */ virtual LONG Op196(LONG value) = 0;
    /* 197 */ virtual LONG Reserved197() { return 0; }
    /* 198 */ virtual LONG Op198(LONG value) = 0;
    /* 199 */ virtual LONG Reserved199() { return 0; }
    /* 200 */ virtual LONG SetDisplayHeight(LONG pixels) = 0;
    /* 201 */ virtual LONG Reserved201() { return 0; }
    /* 202 */ virtual LONG SetDisplayWidth(LONG pixels) = 0;
    /* 203 */ virtual LONG Reserved203() { return 0; }
    /* 204 */ virtual LONG Reserved204() { return 0; }
    /* 205 */ virtual LONG Reserved205() { return 0; }
    /* 206 */ virtual LONG Reserved206() { return 0; }
    /* 207 */ virtual LONG Reserved207() { return 0; }
    /* 208 */ virtual LONG Reserved208() { return 0; }
    /* 209 */ virtual LONG Reserved209() { return 0; }
    /* 210 */ virtual LONG Reserved210() { return 0; }
    /* 211 */ virtual LONG Reserved211() { return 0; }
    /* 212 */ virtual LONG Reserved212() { return 0; }
    /* 213 */ virtual LONG Reserved213() { return 0; }
    /* 214 */ virtual LONG SetDigitalZoom(LONG scale) = 0;
    /* 215 */ virtual LONG Reserved215() { return 0; }
    /* 216 */ virtual LONG Reserved216() { return 0; }
    /* 217 */ virtual LONG Reserved217() { return 0; }
    /* 218 */ virtual LONG Reserved218() { return 0; }
    /* 219 */ virtual LONG Reserved219() { return 0; }
    /* 220 */ virtual LONG Reserved220() { return 0; }
    /* 221 */ virtual LONG Reserved221() { return 0; }
    /* 222 */ virtual LONG Reserved222() { return 0; }
    /* 223 */ virtual LONG Reserved223() { return 0; }
    /* 224 */ virtual LONG Op224(LONG value) = 0;
    /* 225 */ virtual LONG Reserved225() { return 0; }
    /* 226 */ virtual LONG Reserved226() { return 0; }
    /* 227 */ virtual LONG Reserved227() { return 0; }
    /* 228 */ virtual LONG Reserved228() { return 0; }
    /* 229 */ virtual LONG Reserved229() { return 0; }
    /* 230 */ virtual LONG Reserved230() { return 0; }
    /* 231 */ virtual LONG Reserved231() { return 0; }
    /* 232 */ virtual LONG Reserved232() { return 0; }
    /* 233 */ virtual LONG Reserved233() { return 0; }
    /* 234 */ virtual LONG Reserved234() { return 0; }
    /* 235 */ virtual LONG Reserved235() { return 0; }
    /* 236 */ virtual LONG Op236(LONG value) = 0;
    /* 237 */ virtual LONG Reserved237() { return 0; }
    /* 238 */ virtual LONG Reserved238() { return 0; }
    /* 239 */ virtual LONG Reserved239() { return 0; }
    /* 240 */ virtual LONG Reserved240() { return 0; }
    /* 241 */ virtual LONG Reserved241() { return 0; }
    /* 242 */ virtual LONG Reserved242() { return 0; }
    /* 243 */ virtual LONG Reserved243() { return 0; }
    /* 244 */ virtual LONG Reserved244() { return 0; }
    /* 245 */ virtual LONG Reserved245() { return 0; }
    /* 246 */ virtual LONG Reserved246() { return 0; }
    /* 247 */ virtual LONG Reserved247() { return 0; }
    /* 248 */ virtual LONG Op248(LONG value) = 0;
    /* 249 */ virtual LONG Reserved249() { return 0; }
    /* 250 */ virtual LONG Op250(LONG value) = 0;
    /* 251 */ virtual LONG Reserved251() { return 0; }
    /* 252 */ virtual LONG Reserved252() { return 0; }
    /* 253 */ virtual LONG Reserved253() { return 0; }
    /* 254 */ virtual LONG Reserved254() { return 0; }
    /* 255 */ virtual LONG Reserved255() { return 0; }
    /* 256 */ virtual LONG Op256(LONG value) = 0;
    /* 257 */ virtual LONG Reserved257() { return 0; }
    /* 258 */ virtual LONG Reserved258() { return 0; }
    /* 259 */ virtual LONG Reserved259() { return 0; }
    /* 260 */ virtual LONG Reserved260() { return 0; }
    /* 261 */ virtual LONG Reserved261() { return 0; }
    /* 262 */ virtual LONG Reserved262() { return 0; }
    /* 263 */ virtual LONG Reserved263() { return 0; }
    /* 264 */ virtual LONG Reserved264() { return 0; }
    /* 265 */ virtual LONG Reserved265() { return 0; }
    /* 266 */ virtual LONG Op266(LONG value) = 0;
    /* 267 */ virtual LONG Reserved267() { return 0; }
    /* 268 */ virtual LONG Reserved268() { return 0; }
    /* 269 */ virtual LONG Reserved269() { return 0; }
    /* 270 */ virtual LONG Reserved270() { return 0; }
    /* 271 */ virtual LONG Reserved271() { return 0; }
    /* 272 */ virtual LONG Reserved272() { return 0; }
    /* 273 */ virtual LONG Reserved273() { return 0; }
    /* 274 */ virtual LONG Reserved274() { return 0; }
    /* 275 */ virtual LONG Reserved275() { return 0; }
    /* 276 */ virtual LONG Reserved276() { return 0; }
    /* 277 */ virtual LONG Reserved277() { return 0; }
    /* 278 */ virtual LONG Reserved278() { return 0; }
    /* 279 */ virtual LONG Reserved279() { return 0; }
    /* 280 */ virtual LONG Reserved280() { return 0; }
    /* 281 */ virtual LONG Reserved281() { return 0; }
    /* 282 */ virtual LONG Reserved282() { return 0; }
    /* 283 */ virtual LONG Reserved283() { return 0; }
    /* 284 */ virtual LONG Reserved284() { return 0; }
    /* 285 */ virtual LONG Reserved285() { return 0; }
    /* 286 */ virtual LONG Reserved286() { return 0; }
    /* 287 */ virtual LONG Reserved287() { return 0; }
    /* 288 */ virtual LONG Reserved288() { return 0; }
    /* 289 */ virtual LONG Reserved289() { return 0; }
    /* 290 */ virtual LONG Reserved290() { return 0; }
    /* 291 */ virtual LONG Reserved291() { return 0; }
    /* 292 */ virtual LONG Reserved292() { return 0; }
    /* 293 */ virtual LONG Reserved293() { return 0; }
    /* 294 */ virtual LONG Reserved294() { return 0; }
    /* 295 */ virtual LONG Reserved295() { return 0; }
    /* 296 */ virtual LONG Reserved296() { return 0; }
    /* 297 */ virtual LONG Reserved297() { return 0; }
    /* 298 */ virtual LONG Op298(LONG value) = 0;
    /* 299 */ virtual LONG Reserved299() { return 0; }
    /* 300 */ virtual LONG Reserved300() { return 0; }
    /* 301 */ virtual LONG Reserved301() { return 0; }
    /* 302 */ virtual LONG Op302(IAppListener* listener) = 0;
    /* 303 */ virtual LONG Op303(void* value) = 0;
    /* 304 */ virtual LONG Op304(void* value, LONG flag) = 0;
    /* 305 */ virtual LONG Reserved305() { return 0; }
    /* 306 */ virtual LONG Reserved306() { return 0; }
    /* 307 */ virtual LONG Reserved307() { return 0; }
    /* 308 */ virtual LONG Reserved308() { return 0; }
    /* 309 */ virtual LONG Reserved309() { return 0; }
    /* 310 */ virtual LONG Reserved310() { return 0; }
    /* 311 */ virtual LONG Reserved311() { return 0; }
    /* 312 */ virtual LONG Reserved312() { return 0; }
    /* 313 */ virtual LONG Reserved313() { return 0; }
    /* 314 */ virtual LONG Reserved314() { return 0; }
    /* 315 */ virtual LONG Reserved315() { return 0; }
    /* 316 */ virtual LONG Reserved316() { return 0; }
    /* 317 */ virtual LONG Reserved317() { return 0; }
    /* 318 */ virtual LONG Reserved318() { return 0; }
    /* 319 */ virtual LONG Reserved319() { return 0; }
    /* 320 */ virtual LONG Reserved320() { return 0; }
    /* 321 */ virtual LONG Reserved321() { return 0; }
    /* 322 */ virtual LONG Reserved322() { return 0; }
    /* 323 */ virtual LONG Reserved323() { return 0; }
    /* 324 */ virtual LONG Reserved324() { return 0; }
    /* 325 */ virtual LONG Reserved325() { return 0; }
    /* 326 */ virtual LONG Reserved326() { return 0; }
    /* 327 */ virtual LONG Reserved327() { return 0; }
    /* 328 */ virtual LONG Reserved328() { return 0; }
    /* 329 */ virtual LONG Reserved329() { return 0; }
    /* 330 */ virtual LONG Reserved330() { return 0; }
    /* 331 */ virtual LONG Reserved331() { return 0; }
    /* 332 */ virtual LONG Reserved332() { return 0; }
    /* 333 */ virtual LONG Reserved333() { return 0; }
    /* 334 */ virtual LONG MP4Download(LONG channel, LONG start, const char* startTime,
                                       LONG startIsDst, const char* endTime, LONG endIsDst,
                                       VIDEO_FORMAT format, const char* fileName) = 0;
    /* 335 */ virtual LONG Reserved335() { return 0; }
    /* 336 */ virtual LONG Reserved336() { return 0; }
    /* 337 */ virtual LONG Reserved337() { return 0; }
    /* 338 */ virtual LONG Reserved338() { return 0; }
    /* 339 */ virtual LONG SetAudioStream(BOOL on) = 0;
    /* 340 */ virtual LONG Reserved340() { return 0; }
    /* 341 */ virtual LONG SetAudioRcvVolumeLevel(LONG level) = 0;
    /* 342 */ virtual LONG Reserved342() { return 0; }
    /* 343 */ virtual LONG SetAudioRcvMute(LONG value) = 0;
    /* 344 */ virtual LONG Reserved344() { return 0; }
    /* 345 */ virtual LONG SetAudioSendVolumeLevel(LONG level) = 0;
    /* 346 */ virtual LONG Reserved346() { return 0; }
    /* 347 */ virtual LONG SetAudioSendMute(LONG value) = 0;
    /* 348 */ virtual LONG Reserved348() { return 0; }
    /* 349 */ virtual LONG Reserved349() { return 0; }
    /* 350 */ virtual LONG Reserved350() { return 0; }
    /* 351 */ virtual LONG Reserved351() { return 0; }
    /* 352 */ virtual LONG Reserved352() { return 0; }
    /* 353 */ virtual LONG Reserved353() { return 0; }
    /* 354 */ virtual LONG Reserved354() { return 0; }
    /* 355 */ virtual LONG Reserved355() { return 0; }
    /* 356 */ virtual LONG Reserved356() { return 0; }
    /* 357 */ virtual LONG Reserved357() { return 0; }
    /* 358 */ virtual LONG Reserved358() { return 0; }
    /* 359 */ virtual LONG Reserved359() { return 0; }
    /* 360 */ virtual LONG Reserved360() { return 0; }
    /* 361 */ virtual LONG Reserved361() { return 0; }
    /* 362 */ virtual LONG Op362(void* value) = 0;
    /* 363 */ virtual LONG Reserved363() { return 0; }
    /* 364 */ virtual LONG Reserved364() { return 0; }
    /* 365 */ virtual LONG Reserved365() { return 0; }
    /* 366 */ virtual LONG Op366(void* value) = 0;

  protected:
    // Declaring the copy constructor below, even as deleted, stops the compiler from supplying a
    // default constructor, so this one has to be written out for derived classes to be
    // constructible. It is protected because it serves only as the base part of a derived object;
    // the pure functions above already rule out a Vidrex on its own. Callers get their object as a
    // pointer from GetVidrex instead. The class has no data members, so nothing needs initialising
    // here beyond the table pointer, which the derived constructor then replaces with its own.
    Vidrex() = default;
    // Protected and not virtual, so delete on a Vidrex pointer in calling code is a compile error
    // instead of a call that skips the derived destructor and may hand the memory to the wrong
    // heap. Release goes through DeleteVidrex, which unique_vidrex in owners.h binds as its
    // deleter. Making this virtual would claim table entries after position 366, one or two
    // depending on the compiler, and a delete would then jump to whatever the library keeps there.
    // A derived class can still have a public destructor of its own.
    ~Vidrex() = default;

  public:
    // Copying through a base reference would copy only this part, which holds no state, and leave
    // the library's object behind it out, so sharing is by pointer or reference, as
    // RunListenerRegistration does with Vidrex&. The deletion passes down: a derived class that
    // does not write its own copy constructor gets a deleted one. It also stops the compiler from
    // declaring a move constructor, so an attempted move ends at this deleted function too.
    // Handing an object over means passing on the pointer, never the object.
    Vidrex(const Vidrex&) = delete;
    // Without this line, *a = *b on two Vidrex pointers would compile and do nothing useful: the
    // base has no data members and an assignment leaves the table pointers as they are, so no
    // setting would pass from one object to the other. Deleting it turns such a slip into a
    // compile error, and being public makes the compiler report a deleted function, not an
    // inaccessible one. Assigning the pointers themselves still works; that gives two names for
    // one object, which must reach DeleteVidrex once.
    Vidrex& operator=(const Vidrex&) = delete;
};

// Seven table positions, 0 to 6, under the same rule of order as Vidrex: SaveJpeg is 6 * 8 = 48
// bytes into a 64-bit table, or 24 into a 32-bit one. CapturePicture takes the picture as an
// argument, so the object has to be created with GetVidrexPicture before the capture, not after
// it. Both save calls take 8-bit file names, so a wide Windows path needs converting first. The 0
// from the Reserved bodies is only a filler and says nothing about what the save calls return.
class VidrexPicture {
  public:
    /* 0 */ virtual LONG Reserved000() { return 0; }
    /* 1 */ virtual LONG Reserved001() { return 0; }
    /* 2 */ virtual LONG Reserved002() { return 0; }
    /* 3 */ virtual LONG SaveImage(const char* fileName) = 0;
    /* 4 */ virtual LONG Reserved004() { return 0; }
    /* 5 */ virtual LONG Reserved005() { return 0; }
    /* 6 */ virtual LONG SaveJpeg(const char* fileName) = 0;

  protected:
    // The deleted copy constructor below suppresses the implicit default one here too, so without
    // this line a derived picture class, such as a test double, would have no base constructor to
    // call. For outside code the protected access adds no limit that the two pure save functions
    // do not already set, but it would still hold if those functions were ever given bodies.
    VidrexPicture() = default;
    // A picture held by a VidrexPicture pointer can be neither deleted directly nor owned by a
    // std::unique_ptr with its default deleter, since both need an accessible destructor. The
    // owner to use is unique_vidrex_picture, which passes the pointer to DeleteVidrexPicture. The
    // table declared here ends with SaveJpeg, so a virtual destructor would take position 7 and
    // perhaps 8, and a delete would call through entries that this interface does not describe.
    ~VidrexPicture() = default;

  public:
    // A derived picture cannot be duplicated either, unless its class writes its own copy
    // constructor, so a function that takes a picture has to take a pointer or a reference, as
    // CapturePicture does. Holding two pictures at once takes two calls of GetVidrexPicture, and
    // each pointer obtained needs its own DeleteVidrexPicture.
    VidrexPicture(const VidrexPicture&) = delete;
    // Stops *a = *b between two pictures, which would otherwise compile but carry over no image,
    // since this base has no fields and its assignment is not virtual. The deletion also reaches
    // containers: a std::vector of derived picture objects could not grow or shift its elements,
    // because those steps need a copy or a move. Collections therefore have to hold pointers or
    // owners.
    VidrexPicture& operator=(const VidrexPicture&) = delete;
};

// Factories of the video library. A Get may yield null.
VIDREX_API Vidrex* GetVidrex();
// C linkage leaves the parameter types out of the exported name, so the linker cannot notice a
// wrong one: the declaration has to be kept in step with the library by hand. The address is also
// a template argument of unique_vidrex, so the function has to keep accepting a Vidrex pointer.
// After this call the pointer is dead, and a further call through it would read the table pointer
// of a released object. Closing code therefore has to run RunListenerRegistration before the
// release, not after.
VIDREX_API void DeleteVidrex(Vidrex* vidrex);
// Test the result before the first use, because a virtual call on null tries to read the table
// pointer from address zero. The function takes no Vidrex argument, so it does not say which
// device the picture is for; that link is made when a device's CapturePicture receives it. Putting
// the result straight into unique_vidrex_picture means that an early return or an exception
// between the capture and the save still releases it.
VIDREX_API VidrexPicture* GetVidrexPicture();
// Pairs with GetVidrexPicture only. Vidrex and VidrexPicture are unrelated classes, so giving
// either pointer to the other Delete function is a compile error; a cast or a detour through a
// void pointer removes that check. SaveImage and SaveJpeg are calls on the picture itself, so
// saving has to be finished before the release. C linkage allows one function per name, so the two
// kinds of object need separately named functions and cannot share an overloaded one.
VIDREX_API void DeleteVidrexPicture(VidrexPicture* picture);
