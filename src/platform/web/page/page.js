// The page around the game: the terminal widget, the keys it hands the game,
// and what the page says once the game is over.
'use strict';

(function () {
  // The game breaks its lines at 100 characters: the terminal gets at least
  // that many columns wherever the window is wide enough.
  var GAME_COLUMNS = 100;
  var LARGEST_FONT = 18;
  var SMALLEST_FONT = 9;
  var AQUA = '#06989a';
  var BRIGHT_WHITE = '#ffffff';
  var FONT = '"DejaVu Sans Mono", "Courier New", monospace';
  var ESCAPE = 27;

  var screen = document.getElementById('screen');
  var ending = document.getElementById('ending');

  var terminal = new Terminal({
    convertEol: true, // the game ends its lines with a bare newline
    cursorBlink: false,
    fontFamily: FONT,
    fontSize: LARGEST_FONT,
    theme: {
      background: AQUA,
      foreground: BRIGHT_WHITE,
      cursor: BRIGHT_WHITE,
      cyan: AQUA,
      brightWhite: BRIGHT_WHITE,
    },
  });
  terminal.open(screen);

  // The size of one character cell of the font, per pixel of font size.
  function cellPerPixel() {
    var probe = document.createElement('span');
    probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;line-height:normal;' +
        'font-size:100px;font-family:' + FONT;
    probe.textContent = 'MMMMMMMMMM';
    document.body.appendChild(probe);
    var box = probe.getBoundingClientRect();
    document.body.removeChild(probe);
    return { width: box.width / 1000, height: box.height / 100 };
  }

  function fitToWindow() {
    var cell = cellPerPixel();
    var width = screen.clientWidth - 12;
    var height = screen.clientHeight - 12;
    // One column to spare, for the rounding of cell sizes to device pixels.
    var size = Math.floor(width / ((GAME_COLUMNS + 1) * cell.width));
    size = Math.max(SMALLEST_FONT, Math.min(LARGEST_FONT, size));
    terminal.options.fontSize = size;
    var columns = Math.max(20, Math.floor(width / (size * cell.width)) - 1);
    var rows = Math.max(8, Math.floor(height / Math.ceil(size * cell.height)));
    terminal.resize(columns, rows);
  }

  var Module = {
    terminal: terminal,
    // The one input queue: bytes typed but not yet taken by the game.
    typedBytes: [],
    // An arrow key, a function key or Escape pressed since the game last
    // read: it types nothing, but it is a key for the title's key test.
    keyWithoutText: false,
    // Set while the game waits for a key; called when one arrives.
    wakeReader: null,
    onGameOver: function () {
      ending.hidden = false;
      fitToWindow();
      document.getElementById('again').focus();
    },
    onAbort: function () {
      document.getElementById('ending-text').textContent =
          'The game could not start in this browser. Is the page served over HTTP?';
      ending.hidden = false;
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
  };
  window.Module = Module;

  terminal.onData(function (data) {
    // Arrow keys, function keys and the like type nothing the game reads;
    // on a terminal they would still end the title, and so they do here.
    if (data.charCodeAt(0) === ESCAPE) {
      Module.keyWithoutText = true;
      return;
    }
    // A pasted line ending in CR LF is one Enter, not two.
    var bytes = new TextEncoder().encode(data.replace(/\r\n?/g, '\r'));
    for (var i = 0; i < bytes.length; ++i) {
      Module.typedBytes.push(bytes[i]);
    }
    if (Module.wakeReader) {
      Module.wakeReader();
    }
  });

  document.getElementById('again').addEventListener('click', function () {
    window.location.reload();
  });
  screen.addEventListener('click', function () { terminal.focus(); });
  window.addEventListener('resize', fitToWindow);
  fitToWindow();
  terminal.focus();
})();
