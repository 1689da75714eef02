// OPC UA servers for the link client's tests, all in one process: a test program starts it once
// and every test server it needs runs in it, so that node and the standard address space's code
// are loaded once per test program rather than once per server. Each line on stdin names its
// server by number. The first line of a server is its configuration:
//   {"server": n, "output": file the server's lines are appended to,
//    "pki": folder, "name": application name, "limit": operation limit (0 = none),
//    "delays": {request type: ms each request of that type ("Read", "Write",
//               "CreateSubscription", "CreateMonitoredItems", ..., "*" every type) is answered
//               late},
//    "spread": ms up to which each late answer is later still, at random,
//    "faultNamespaceRead": true to answer every Read of the NamespaceArray with a ServiceFault,
//    "namespaces": [uri, ...] registered after the server's own in this order,
//    "port": port (0 = a free one), "tags": [[name, type, "readonly"?], ...],
//    "policies": [policy name, ...], "modes": [mode name, ...],
//    "users": [[user name, password], ...], "anonymous": bool, "expired": bool,
//    "refuseClients": bool, "values": {tag: number, ...}}
// where a name in node id text form ("ns=1;i=7", "ns=1;g=...", "ns=1;b=...") is that node, a name
// "nsu=<uri>;<id>" the node <id> of the namespace of that uri (one of "namespaces"), and any other
// name is "ns=1;s=<name>", and a type is a data type name ("Int16", "Double", ...),
// optionally followed by "[]" for an array; a "readonly" tag refuses writes. Policies ("None",
// "Basic256Sha256", ...) and modes ("None", "Sign", "SignAndEncrypt") default to None alone;
// with users, a user name and password sign in; "anonymous": false refuses anonymous sessions;
// "expired" gives the server a certificate that has expired; "refuseClients" trusts no client
// certificate; "values" gives scalar tags their first value (0 otherwise). A certificate and key
// already in <pki>/pki/own (certs/test_server.pem, a chain with the server's first, and
// private/private_key.pem) are used as they are. Every sign-in with
// a user name is written as "SIGNIN [user name, password]", so that a test sees what reached the
// server. It listens on 127.0.0.1 and writes "ENDPOINT <url>" once ready, or "server failed: ..."
// when it cannot start.
//
// Lines without a "server" are those of one server that writes to this process's output: a
// configuration typed or piped in by hand, and the commands after it.
//
// {"server": n, "end": true} shuts the server down; {"server": n, "kill": true} ends it at once,
// as a crash would: every connection and listening socket closes unanswered. Either writes
// "ENDED" once its sockets are closed. The process ends when stdin closes.
//
// Every further line of a server is a command (with its "server": n), answered with "DONE <id>"
// once it took effect, or "FAILED <id> <why>":
//   {"id": n, "set": tag, "value": number or "NaN", "Infinity", "-Infinity"}  a new good value
//   {"id": n, "set": tag, "value": number, "sourceShift": s}  the same with a source time s seconds
//                                     from now (negative: in the past)
//   {"id": n, "set": tag, "status": "BadSensorFailure"}  the value kept with that status
//   {"id": n, "stall": true}   every connection, open or new, stops reading and answering
//   {"id": n, "stall": false}  the connections go on where they stopped
//   {"id": n, "dropSubscriptions": true}  every session loses its subscriptions, as a server
//                                          that ended them on its own
//   {"id": n, "killSessions": true}  the server ends every session, keeping its channel, as an
//                                     expired session is ended
//   {"id": n, "answerPublishAtOnce": "BadTimeout"}  from then on every Publish request is
//                                answered at once with a status change of the subscription to
//                                that status, as a server whose subscriptions timed out; with ""
//                                as a keep-alive, without notifications
//   {"id": n, "faultPublish": true}  every Publish request is answered with a ServiceFault
//                                     (BadInternalError) until the same with false
//   {"id": n, "dropPublishAnswer": true}  the next Publish answer that brings notifications is
//                                          lost on the way; the server counts it as sent
//   {"id": n, "renumber": [uri, uri]}  the two namespaces change places in the namespace table:
//                                       each index and its nodes now belong to the other URI,
//                                       and the tags named by URI follow their URI
//   {"id": n, "counts": true}  writes "COUNTS {request type: requests received, ...}", with
//                              "NamespaceArrayRead": the Reads of the namespace table alone
//   {"id": n, "delays": {request type: ms, ...}}  from then on the requests of each type are
//                                answered that much later, as "delays" of the configuration
//   {"id": n, "faultNamespaceRead": bool}  as "faultNamespaceRead" of the configuration, from now
//   {"id": n, "refuseWrites": tag, "count": c}  the next c Write requests that write the tag have
//                                every value refused (BadUserAccessDenied), nothing written
"use strict";
const fs = require("fs");
const path = require("path");
const readline = require("readline");
const {
  OPCUAServer,
  OPCUACertificateManager,
  Variant,
  DataType,
  VariantArrayType,
  MessageSecurityMode,
  SecurityPolicy,
  StatusCodes,
  PublishResponse,
  ServiceFault,
  WriteResponse,
  StatusChangeNotification,
  nodesets,
} = require("node-opcua");

function initialValue(type, isArray) {
  const one = {
    Boolean: false,
    String: "",
    DateTime: new Date(Date.UTC(2000, 0, 1)),
    Int64: [0, 0],
    UInt64: [0, 0],
  }[type];
  const scalar = one === undefined ? 0 : one;
  return isArray ? [scalar, scalar, scalar] : scalar;
}

function addTag(namespaces, name, typeText, readOnly) {
  const isArray = typeText.endsWith("[]");
  const type = isArray ? typeText.slice(0, -2) : typeText;
  const dataType = DataType[type];
  if (dataType === undefined) throw new Error("unknown type " + typeText);
  const byUri = /^nsu=([^;]*);(.*)$/.exec(name);
  const namespace = byUri ? namespaces.get(byUri[1]) : namespaces.own;
  if (namespace === undefined) throw new Error("unknown namespace of " + name);
  const nodeId = byUri
    ? "ns=" + namespace.index + ";" + byUri[2]
    : /^(ns=\d+;)?[isgb]=/.test(name)
      ? name
      : "ns=1;s=" + name;
  return namespace.addVariable({
    componentOf: namespace.folder,
    browseName: name,
    nodeId,
    dataType: type,
    valueRank: isArray ? 1 : -1,
    accessLevel: readOnly ? "CurrentRead" : "CurrentRead | CurrentWrite",
    userAccessLevel: readOnly ? "CurrentRead" : "CurrentRead | CurrentWrite",
    value: new Variant({
      dataType,
      arrayType: isArray ? VariantArrayType.Array : VariantArrayType.Scalar,
      value: initialValue(type, isArray),
    }),
  });
}

// A certificate and key for the server that names the address it listens at; when `expired`,
// it expired a year ago. A server started again in the same folder keeps its certificate, so
// clients that trusted it still do.
async function serverCertificate(manager, rootFolder, applicationUri, expired) {
  await manager.initialize();
  const certificateFile = path.join(rootFolder, "own", "certs", "test_server.pem");
  const privateKeyFile = path.join(rootFolder, "own", "private", "private_key.pem");
  if (fs.existsSync(certificateFile)) return { certificateFile, privateKeyFile };
  const day = 24 * 3600 * 1000;
  await manager.createSelfSignedCertificate({
    outputFile: certificateFile,
    subject: "/CN=TorveTestServer",
    applicationUri,
    dns: ["localhost"],
    ip: ["127.0.0.1"],
    startDate: new Date(Date.now() - (expired ? 400 : 1) * day),
    validity: 30,
  });
  return { certificateFile, privateKeyFile };
}

async function start(config, served) {
  const rootFolder = path.join(config.pki, "pki");
  const serverCertificateManager = new OPCUACertificateManager({
    rootFolder,
    automaticallyAcceptUnknownCertificate: !config.refuseClients,
  });
  const applicationUri = "urn:torve:test:" + config.name;
  const files = await serverCertificate(
    serverCertificateManager,
    rootFolder,
    applicationUri,
    config.expired,
  );
  const users = config.users || [];
  const limit = config.limit || 0;
  const server = new OPCUAServer({
    ...files,
    port: config.port || 0,
    host: "127.0.0.1",
    hostname: "127.0.0.1",
    nodeset_filename: [nodesets.standard],
    securityModes: (config.modes || ["None"]).map((mode) => MessageSecurityMode[mode]),
    securityPolicies: (config.policies || ["None"]).map((policy) => SecurityPolicy[policy]),
    allowAnonymous: config.anonymous !== false,
    userManager: {
      isValidUser: (userName, password) => {
        served.write("SIGNIN " + JSON.stringify([userName, password]));
        return users.some(([name, secret]) => name === userName && secret === password);
      },
    },
    serverCertificateManager,
    serverInfo: { applicationName: { text: config.name }, applicationUri },
    serverCapabilities: {
      operationLimits: {
        maxNodesPerRead: limit,
        maxNodesPerWrite: limit,
        maxMonitoredItemsPerCall: limit,
      },
    },
  });
  served.constructed = server;
  await server.initialize();
  served.requests.watch(server, config.delays || {}, config.spread || 0, config.faultNamespaceRead);
  const addressSpace = server.engine.addressSpace;
  const namespaces = new Map();
  const withFolder = (namespace, name) => {
    namespace.folder = namespace.addFolder(addressSpace.rootFolder.objects, { browseName: name });
    return namespace;
  };
  namespaces.own = withFolder(addressSpace.getOwnNamespace(), "Tags");
  for (const [n, uri] of (config.namespaces || []).entries()) {
    namespaces.set(uri, withFolder(addressSpace.registerNamespace(uri), "Tags" + (n + 2)));
  }
  const variables = new Map();
  for (const [name, type, access] of config.tags || []) {
    variables.set(name, addTag(namespaces, name, type, access === "readonly"));
  }
  await server.start();
  served.sockets.watch(server);
  served.server = server;
  served.variables = variables;
  for (const [name, value] of Object.entries(config.values || {})) {
    served.run({ set: name, value });
  }
  served.write("ENDPOINT " + server.getEndpointUrl());
}

const NAMESPACE_ARRAY = 2255;

// A Read of the namespace table alone, not carried on a read of other nodes.
function readsOnlyNamespaceArray(request) {
  const nodes = request.nodesToRead || [];
  return nodes.length === 1 && readsNamespaceArray(request);
}

function readsNamespaceArray(request) {
  return (request.nodesToRead || []).some(
    (node) => node.nodeId.namespace === 0 && node.nodeId.value === NAMESPACE_ARRAY,
  );
}

// Counts the requests of each type the server receives, and takes each up `delays[type]` (or
// `delays["*"]`) ms later, plus up to `spread` ms at random, as a busy server does.
class RequestWatch {
  counts = {};
  delays = {};
  // The node id text of a tag whose writes are refused, and how many more Write requests of it.
  refused = { node: null, count: 0 };

  watch(server, delays, spread, faultNamespaceRead) {
    this.delays = delays;
    this.faultNamespaceRead = faultNamespaceRead;
    const take = server.on_request.bind(server);
    server.on_request = (message, channel) => {
      const type = message.request.schema.name.replace(/Request$/, "");
      this.counts[type] = (this.counts[type] || 0) + 1;
      if (type === "Read" && readsOnlyNamespaceArray(message.request)) {
        this.counts.NamespaceArrayRead = (this.counts.NamespaceArrayRead || 0) + 1;
      }
      if (this.faultNamespaceRead && type === "Read" && readsNamespaceArray(message.request)) {
        const fault = new ServiceFault({
          responseHeader: { serviceResult: StatusCodes.BadInternalError },
        });
        return channel.send_response("MSG", fault, message, () => {});
      }
      const delays = this.delays;
      const ms = delays[type] !== undefined ? delays[type] : delays["*"] || 0;
      if (type === "Write" && this.refused.count > 0 && this.writesRefusedNode(message.request)) {
        this.refused.count -= 1;
        const nodes = message.request.nodesToWrite || [];
        const refusal = new WriteResponse({
          results: nodes.map(() => StatusCodes.BadUserAccessDenied),
        });
        const send = () => channel.send_response("MSG", refusal, message, () => {});
        return ms <= 0 ? send() : setTimeout(send, ms + Math.random() * spread);
      }
      if (ms <= 0) return take(message, channel);
      setTimeout(() => take(message, channel), ms + Math.random() * spread);
    };
  }

  writesRefusedNode(request) {
    return (request.nodesToWrite || []).some(
      (node) => node.nodeId.toString() === this.refused.node,
    );
  }
}

// Answers every Publish request at once with a status change of the session's subscription to
// `status`, or without notifications when it is null.
function answerPublishAtOnce(server, status) {
  server._on_PublishRequest = (message, channel) =>
    server._apply_on_SessionObject(PublishResponse, message, channel, (session, sendResponse) => {
      const [subscription] = session.publishEngine.subscriptions;
      sendResponse(
        new PublishResponse({
          subscriptionId: subscription ? subscription.id : 0,
          notificationMessage: {
            sequenceNumber: 1,
            publishTime: new Date(),
            notificationData: status === null ? [] : [new StatusChangeNotification({ status })],
          },
        }),
      );
    });
}

// Answers every Publish request with a ServiceFault while `on`, as a server in trouble does; the
// server's own answers come back with false.
function faultPublish(server, on) {
  if (!server.ownPublish) server.ownPublish = server._on_PublishRequest;
  server._on_PublishRequest = on
    ? (message, channel) => {
        const fault = new ServiceFault({
          responseHeader: { serviceResult: StatusCodes.BadInternalError },
        });
        channel.send_response("MSG", fault, message, () => {});
      }
    : server.ownPublish;
}

// Swaps the URIs of two namespaces in the running server, as a server that numbered its
// namespaces anew: the nodes at each index now belong to the other URI. Returns the tags by name,
// each "nsu=" name now naming the node its URI has at its new index.
function renumberNamespaces(server, variables, [first, second]) {
  const table = server.engine.addressSpace.getNamespaceArray();
  const one = table.find((namespace) => namespace.namespaceUri === first);
  const other = table.find((namespace) => namespace.namespaceUri === second);
  if (one === undefined || other === undefined) throw new Error("unknown namespace");
  one.namespaceUri = second;
  other.namespaceUri = first;
  const swapped = (name) =>
    name.startsWith("nsu=" + first + ";")
      ? "nsu=" + second + name.slice(4 + first.length)
      : name.startsWith("nsu=" + second + ";")
        ? "nsu=" + first + name.slice(4 + second.length)
        : name;
  return new Map([...variables].map(([name, variable]) => [swapped(name), variable]));
}

// Loses the next Publish answer that brings notifications, in any of the server's sessions: its
// sequence number is never received, as when an answer is lost between the server and the
// client. Each session's own publish engine is changed, never their shared prototype, which the
// other servers of this process use too.
function dropPublishAnswer(server) {
  const sessions = server.engine.getSessions();
  if (sessions.length === 0) throw new Error("no session");
  const engines = sessions.map((session) => session.publishEngine);
  for (const engine of engines) {
    engine._send_valid_response_for_request = function (publishData, response) {
      const data = response.notificationMessage.notificationData || [];
      if (data.length > 0) {
        for (const each of engines) delete each._send_valid_response_for_request;
        return;
      }
      const send = Object.getPrototypeOf(this)._send_valid_response_for_request;
      send.call(this, publishData, response);
    };
  }
}

// The server's connections: held still and silent on request (nothing is read from them and
// nothing written to them until the stall ends; then what was held goes out), or closed at once
// with the listening sockets, as a crashed server's are.
class ServerSockets {
  stalled = false;
  sockets = new Set();
  listeners = [];

  hold(socket) {
    socket.pause();
    if (!socket.heldWrite) {
      socket.heldWrite = socket.write;
      socket.heldResume = socket.resume;
      socket.held = [];
      socket.write = (...args) => {
        socket.held.push(args);
        return true;
      };
      socket.resume = () => socket;
    }
  }

  release(socket) {
    if (!socket.heldWrite) return;
    socket.write = socket.heldWrite;
    socket.resume = socket.heldResume;
    delete socket.heldWrite;
    for (const args of socket.held) socket.write(...args);
    socket.resume();
  }

  watch(server) {
    for (const endPoint of server.endpoints) {
      this.listeners.push(endPoint._server);
      endPoint._server.on("connection", (socket) => {
        this.sockets.add(socket);
        socket.on("close", () => this.sockets.delete(socket));
        if (this.stalled) this.hold(socket);
      });
    }
  }

  set(stalled) {
    this.stalled = stalled;
    for (const socket of this.sockets) stalled ? this.hold(socket) : this.release(socket);
  }

  // Closes every listening socket and connection; calls `closed` once the ports are free.
  closeAll(closed) {
    for (const socket of this.sockets) socket.destroy();
    let open = this.listeners.length;
    if (open === 0) return closed();
    for (const listener of this.listeners) {
      listener.close(() => {
        if (--open === 0) closed();
      });
    }
  }
}

// One server of this process: its output file, its state between commands, and its end.
class ServedServer {
  constructed = null;  // from the start of its start
  server = null;  // once started
  variables = new Map();
  requests = new RequestWatch();
  sockets = new ServerSockets();
  ending = false;  // asked to end

  // Without a file of its own, the server writes to this process's output.
  constructor(output) {
    this.ownsOutput = output !== undefined;
    this.output = this.ownsOutput ? fs.openSync(output, "a") : process.stdout.fd;
  }

  write(line) {
    if (this.output !== null) fs.writeSync(this.output, line + "\n");
  }

  run(command) {
    if (command.counts) {
      this.write("COUNTS " + JSON.stringify(this.requests.counts));
      return;
    }
    if (command.faultNamespaceRead !== undefined) {
      this.requests.faultNamespaceRead = command.faultNamespaceRead;
      return;
    }
    if (command.delays !== undefined) {
      this.requests.delays = command.delays;
      return;
    }
    if (command.refuseWrites !== undefined) {
      const variable = this.variables.get(command.refuseWrites);
      if (variable === undefined) throw new Error("unknown tag " + command.refuseWrites);
      this.requests.refused = { node: variable.nodeId.toString(), count: command.count };
      return;
    }
    if (command.faultPublish !== undefined) {
      faultPublish(this.server, command.faultPublish);
      return;
    }
    if (command.renumber) {
      this.variables = renumberNamespaces(this.server, this.variables, command.renumber);
      return;
    }
    if (command.dropPublishAnswer) {
      dropPublishAnswer(this.server);
      return;
    }
    if (command.stall !== undefined) {
      this.sockets.set(command.stall);
      return;
    }
    if (command.answerPublishAtOnce !== undefined) {
      const name = command.answerPublishAtOnce;
      const status = name === "" ? null : StatusCodes[name];
      if (status === undefined) throw new Error("unknown status " + name);
      answerPublishAtOnce(this.server, status);
      return;
    }
    if (command.killSessions) {
      for (const session of this.server.engine.getSessions()) {
        this.server.engine.closeSession(session.authenticationToken, true, "Terminated");
      }
      return;
    }
    if (command.dropSubscriptions) {
      for (const session of this.server.engine.getSessions()) {
        for (const subscription of session.publishEngine.subscriptions) {
          session.deleteSubscription(subscription.id);
        }
      }
      return;
    }
    const variable = this.variables.get(command.set);
    if (variable === undefined) throw new Error("unknown tag " + command.set);
    const now = variable.readValue().value;
    if (command.status !== undefined) {
      const status = StatusCodes[command.status];
      if (status === undefined) throw new Error("unknown status " + command.status);
      variable.setValueFromSource(now, status);
      return;
    }
    const value = typeof command.value === "string" ? Number(command.value) : command.value;
    const sourceTime = new Date(Date.now() + (command.sourceShift || 0) * 1000);
    variable.setValueFromSource(
      new Variant({ dataType: now.dataType, value }),
      StatusCodes.Good,
      sourceTime,
    );
  }

  // Shuts the server down, or with `crash` closes its sockets at once first; writes "ENDED" once
  // they are closed. A server still starting is shut down once it has started (started()).
  end(crash) {
    this.ending = true;
    if (this.server === null) return;
    const ended = () => {
      this.write("ENDED");
      if (this.ownsOutput) fs.closeSync(this.output);
      this.output = null;
    };
    if (crash) {
      this.sockets.closeAll(ended);
      this.server.shutdown(0).catch(() => {});
    } else {
      this.server.shutdown(0).then(ended, ended);
    }
  }

  started() {
    if (this.ending) this.end(false);
  }
}

const served = new Map();
const input = readline.createInterface({ input: process.stdin });
input.on("line", (line) => {
  const command = JSON.parse(line);
  const one = served.get(command.server);
  // A server that failed to start or has ended takes no more lines.
  if (one === undefined && command.server !== undefined && command.output === undefined) return;
  if (one === undefined) {
    const starting = new ServedServer(command.output);
    served.set(command.server, starting);
    start(command, starting)
      .then(() => starting.started())
      .catch((error) => {
        starting.write("server failed: " + (error.stack || error));
        served.delete(command.server);
        // What it opened before it failed (a port taken, say) is closed again.
        if (starting.constructed) starting.constructed.shutdown(0).catch(() => {});
      });
    return;
  }
  if (command.end || command.kill) {
    one.end(Boolean(command.kill));
    served.delete(command.server);
    return;
  }
  try {
    one.run(command);
    one.write("DONE " + command.id);
  } catch (error) {
    one.write("FAILED " + command.id + " " + error.message);
  }
});
input.on("close", () => {
  Promise.allSettled([...served.values()].map((one) => one.server && one.server.shutdown(0)))
    .then(() => process.exit(0));
  setTimeout(() => process.exit(0), 3000).unref();
});
// A fault inside one server (a crash's shutdown on closed sockets, say) is written to this
// process's own output and ends neither the process nor the other servers in it.
process.on("uncaughtException", (error) => {
  process.stderr.write("uncaught: " + (error.stack || error) + "\n");
});
process.on("unhandledRejection", (error) => {
  process.stderr.write("unhandled: " + ((error && error.stack) || error) + "\n");
});
