'use strict';

// A CouchDB-protocol server for the cloud sync tests: express-pouchdb over in-memory databases on 127.0.0.1.
//
//   node couch_test_server.js <admin user> <admin password>
//
// Prints "port <n>" once it listens (port 0 picks a free one), then obeys lines on standard input:
//   hold    the next _bulk_docs request is stored but its answer is never sent; prints "held" once stored
//   stop    stops listening and closes every connection; the databases stay; prints "stopped"
//   listen  listens again on the same port; prints "listening"
//   refuse  every write (PUT, DELETE, POST to _bulk_docs) answers 409 until "accept"; prints "refusing"
//   accept  writes are taken again; prints "accepting"
//   delay N every answer is sent N milliseconds after its request arrived (0: at once); prints "delaying", then
//           "delayed <method> <path>" as each such request arrives
//   delay N <path>  the same for the requests of that path alone (its query aside), the others answered at once
// It ends when standard input closes.

const http = require('http');
const readline = require('readline');
const PouchDB = require('pouchdb-core')
    .plugin(require('pouchdb-adapter-memory'))
    .plugin(require('pouchdb-adapter-http'))
    .plugin(require('pouchdb-mapreduce'))
    .plugin(require('pouchdb-replication'));

const [adminUser, adminPassword] = process.argv.slice(2);
if (!adminUser || !adminPassword) {
    process.stderr.write('usage: couch_test_server.js <admin user> <admin password>\n');
    process.exit(2);
}

const MemoryPouchDB = PouchDB.defaults({adapter: 'memory'});
const app = require('express-pouchdb')(MemoryPouchDB, {
    inMemoryConfig: true,
    logPath: '/dev/null',
});

let holdNextBulkDocs = false;
const heldResponses = [];
let refuseWrites = false;
let answerDelay = 0;
// The path whose requests alone are delayed; none delays every request.
let delayedPath = null;

function isWrite(request) {
    return request.method === 'PUT' || request.method === 'DELETE' ||
        (request.method === 'POST' && /^\/[^/]+\/_bulk_docs(\?|$)/.test(request.url));
}

function answer(request, response) {
    if (holdNextBulkDocs && request.method === 'POST' && /^\/[^/]+\/_bulk_docs(\?|$)/.test(request.url)) {
        holdNextBulkDocs = false;
        // The documents are written; the answer goes nowhere.
        response.writeHead = () => response;
        response.write = () => true;
        response.end = () => {
            heldResponses.push(response);
            process.stdout.write('held\n');
            return response;
        };
    }
    if (!request.headers.authorization && !(request.method === 'GET' && request.url === '/')) {
        // Every client of this server logs in; express-pouchdb itself stumbles over an anonymous database creation.
        response.writeHead(401, {'Content-Type': 'application/json'});
        response.end(JSON.stringify({error: 'unauthorized', reason: 'Authentication required.'}));
        return;
    }
    if (refuseWrites && isWrite(request)) {
        // A server that takes no writes, the database creation among them; reads are answered as ever.
        response.writeHead(409, {'Content-Type': 'application/json'});
        response.end(JSON.stringify({error: 'conflict', reason: 'Document update conflict.'}));
        return;
    }
    app(request, response);
}

const server = http.createServer((request, response) => {
    const path = request.url.split('?')[0];
    if (answerDelay > 0 && (delayedPath === null || path === delayedPath)) {
        process.stdout.write(`delayed ${request.method} ${path}\n`);
        // The request's body waits unread in its socket meanwhile.
        setTimeout(() => answer(request, response), answerDelay);
        return;
    }
    answer(request, response);
});

const sockets = new Set();
server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
});

let port = 0;

function listen(onListening) {
    server.listen(port, '127.0.0.1', () => {
        port = server.address().port;
        onListening();
    });
}

function stopListening() {
    server.close(() => process.stdout.write('stopped\n'));
    for (const socket of sockets) {
        socket.destroy();
    }
    heldResponses.length = 0;
}

app.couchConfig.set('admins', adminUser, adminPassword, (error) => {
    if (error) {
        process.stderr.write(`cannot make the administrator: ${error}\n`);
        process.exit(1);
    }
    listen(() => process.stdout.write(`port ${port}\n`));
});

const commands = readline.createInterface({input: process.stdin});
commands.on('line', (line) => {
    switch (line.trim()) {
    case 'hold':
        holdNextBulkDocs = true;
        process.stdout.write('holding\n');
        break;
    case 'stop':
        stopListening();
        break;
    case 'listen':
        listen(() => process.stdout.write('listening\n'));
        break;
    case 'refuse':
        refuseWrites = true;
        process.stdout.write('refusing\n');
        break;
    case 'accept':
        refuseWrites = false;
        process.stdout.write('accepting\n');
        break;
    default:
        if (/^delay \d+( \/\S*)?$/.test(line.trim())) {
            const [, milliseconds, path] = line.trim().split(' ');
            answerDelay = Number(milliseconds);
            delayedPath = path === undefined ? null : path;
            process.stdout.write('delaying\n');
            break;
        }
        process.stderr.write(`unknown command: ${line}\n`);
    }
});
commands.on('close', () => {
    for (const socket of sockets) {
        socket.destroy();
    }
    process.exit(0);
});
