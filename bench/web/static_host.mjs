// The page's folder served from a process of its own, as a real web host
// serves it: the browser's driver, busy with the browser, never delays an
// answer. Prints its address, and stops when its standard input closes.
//
//   node static_host.mjs FOLDER
import {serveFolder} from '../../tests/web/page_harness.mjs';

const host = await serveFolder(process.argv[2], {compress: true});
process.stdout.write(`${host.url}\n`);
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
