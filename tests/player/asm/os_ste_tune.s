| An STE tune as drivers write them: init looks up the sound cookie and starts its DMA sample
| (a 782 Hz square, mono at 12.5 kHz, looped) only when "_SND" says that DMA sound is there;
| the YM-2149 plays a 488 Hz tone on channel A beside it. The play routine does nothing.
| Lookups store the cookie's value, or -1 when it is missing, at 0x1000 ("_SND"), 0x1004
| ("_MCH"), 0x1008 ("_FPU") and 0x100C (id 0: the closing entry). Init ends by clearing the
| jar pointer, which the next track start must write again.
        .text
        bra.w   init            | 0: init
        rts                     | 4: exit
        nop
        rts                     | 8: play
        nop

        .include "test_macros.inc"

init:   lookup  0x5F534E44, 0x1000      | "_SND"
        lookup  0x5F4D4348, 0x1004      | "_MCH"
        lookup  0x5F465055, 0x1008      | "_FPU"
        lookup  0, 0x100C

        ym      0, 0x00                 | channel A: period 256, 2 MHz / 16 / 256 = 488 Hz
        ym      1, 0x01
        ym      7, 0x3E                 | tone A only
        ym      8, 15

        move.l  (0x1000).w,d0
        cmpi.l  #-1,d0                  | no "_SND": a plain ST
        beq     no_dma
        btst    #1,d0                   | bit 1: DMA sound
        beq     no_dma
        dma_address 0xffff8903, wave
        dma_address 0xffff890f, wave_end
        move.b  #0x81,0xffff8921        | mono, 12.5 kHz
        move.b  #3,0xffff8901           | play, loop
no_dma: clr.l   (0x5A0).w
        rts

        cookie_routine

        .even
wave:   .byte   64,64,64,64,64,64,64,64,-64,-64,-64,-64,-64,-64,-64,-64
wave_end:
